#!/usr/bin/env python3
"""The functions that can be on the stack when the program waits for the page.

Asyncify rewrites every function that may be on the stack at a wait, so that
it can unwind and rewind; left to itself it takes any indirect call for one
that may reach a wait, which rewrites most of the program and of the
standard library. This reads the program as linked (optimised, not yet
rewritten, with its function names) and lists the functions from which a
wait can be reached, for Asyncify's only-list:

  asyncify_list.py PROGRAM.wasm LIST WAIT[,WAIT...]

A direct call reaches its callee. An indirect call reaches functions of its
signature in the table: the one a constant names; for a word loaded at an
offset K from an address itself loaded from memory, the entry K bytes into
every vtable (the run-time type information shows where they are) and every
function whose index is in no vtable (a function pointer kept in memory);
from an address the function was given or made, only the latter, since a
call through a vtable loads the vtable's address from the object where it
calls; any, otherwise. The standard library, compiled without knowing the
program, calls back into it only through what it was given: the virtual
methods of the program's classes derived from its own (a stream buffer's
underflow) or made by it for the program's types, and the functions
registered with it (atexit, sigaction); so its indirect calls reach its own
functions and those. std::function's calls are read as the program's: its
templates are made for the program's signatures.
"""
import collections
import os
import re
import subprocess
import sys
import tempfile


def human(name):
    """A function's name as the compiler wrote it (wasm-dis escapes bytes as \\XX)."""
    return re.sub(r'\\([0-9a-f]{2})', lambda m: chr(int(m.group(1), 16)), name)


def qualified(name):
    """A C++ function's qualified name: before its parameters, after the
    return type that a template's name begins with."""
    name = re.sub(r'( const)?( &&?)?$', '', name)
    depth, i = 0, len(name) - 1
    while i > 0:  # the parameters: the last bracketed group
        depth += (name[i] == ')') - (name[i] == '(')
        if depth == 0:
            break
        i -= 1
    head, depth, start = name[:i], 0, 0
    for j, c in enumerate(head):
        depth += (c in '(<') - (c in ')>')
        if c == ' ' and depth == 0:
            start = j + 1
    return head[start:]


def is_program(name):
    """Whether a function is the program's, not the C and C++ libraries':
    the libraries' are the C functions and those of std:: and the C++ ABI,
    except templates made for the program's types. (Taking a library
    function for the program's costs only size; the other way round would
    miss calls.)"""
    if name in ('main', '__main_argc_argv', '__original_main') or name.startswith('byn$') or 'velmora' in name:
        return True
    # std::function's calls are read as the program's: its templates are
    # made for the program's signatures (library_overrides).
    if 'std::__2::__function::' in name or 'std::__2::function<' in name:
        return True
    if '(' not in name:
        return False
    # A template made for a function pointer type (std::sort's comparator)
    # may call the program's function through it.
    if '(*' in qualified(name):
        return True
    return not (qualified(name).startswith(('std::', '__cxxabiv1::'))
                or name.startswith(('operator new', 'operator delete', 'virtual thunk to std::',
                                    'non-virtual thunk to std::')))


def unquote(s):
    """The bytes of a string as wasm-dis prints it."""
    out, i = bytearray(), 0
    while i < len(s):
        if s[i] != '\\':
            out += s[i].encode()
            i += 1
        elif s[i + 1] in 'nt"\'\\':
            out += {'n': b'\n', 't': b'\t'}.get(s[i + 1], s[i + 1].encode())
            i += 2
        else:
            out.append(int(s[i + 1:i + 3], 16))
            i += 3
    return bytes(out)


class Memory:
    """The initial memory: the data segments, read as 32-bit words and strings."""

    def __init__(self, segments, constants=()):
        self.segments = sorted(segments.items())
        self.constants = set(constants)  # the code's i32 constants, to tell addresses it uses

    def _at(self, address):
        for start, b in self.segments:
            if start <= address < start + len(b):
                return b, address - start
        return None, 0

    def word(self, address):
        b, i = self._at(address)
        return int.from_bytes(b[i:i + 4], 'little') if b is not None and i + 4 <= len(b) else None

    def string(self, address):
        b, i = self._at(address)
        if b is None or b.find(b'\0', i) < 0:
            return None
        return b[i:b.index(b'\0', i)].decode('latin-1')

    def words(self):
        for start, b in self.segments:
            for i in range(-start % 4, len(b) - 3, 4):
                yield start + i, int.from_bytes(b[i:i + 4], 'little')


def parse(text):
    """The module as wasm-dis prints it: each function's signature, direct
    calls, indirect calls (signature and how the callee is found) and the
    constants it hands to calls or stores; the table; the initial memory."""
    types, sig, calls, indirect, consts, table, data = {}, {}, collections.defaultdict(set), \
        collections.defaultdict(set), collections.defaultdict(set), {}, {}

    def signature(s):
        params = ' '.join(re.findall(r'\(param (?:\$\S+ )?([^)]*)\)', s))
        results = ' '.join(re.findall(r'\(result ([^)]*)\)', s))
        return params, results

    current, body, constants = None, [], set()

    def read_body():
        # One expression a line, its operands one deeper below it.
        nodes = [(len(line) - len(line.lstrip()), line.strip()) for line in body if line.strip() != ')']
        for n, (depth, node) in enumerate(nodes):
            m = re.match(r'\((?:return_)?call \$(\S+)', node)
            if m:
                calls[current].add(m.group(1))
            if node.startswith('(call_indirect'):
                m = re.match(r'\(call_indirect (?:\$\S+ )?\(type \$(\S+)\)', node)
                if not m:
                    sys.exit('asyncify_list: an indirect call without its type: ' + node)
                indirect[current].add((types[m.group(1)], callee_of(nodes, n, depth)))
            c = re.match(r'\(i32\.const (\d+)\)$', node)
            if c:
                constants.add(int(c.group(1)))
            m = re.match(r'\((call \$\S+|i32\.store)', node)
            if m:
                operands = [nodes[i][1] for i in operands_of(nodes, n, depth)]
                # A constant handed to a call or stored: perhaps a function's
                # address given away (atexit, a handler in a sigaction).
                for o in operands:
                    c = re.match(r'\(i32\.const (\d+)\)$', o)
                    if c:
                        consts[current].add((m.group(1), int(c.group(1))))

    for line in text.split('\n'):
        if line.startswith(' (') and current:
            read_body()
            current, body = None, []
        if line.startswith(' (type '):
            m = re.match(r' \(type \$(\S+) \(func(.*)\)\)$', line)
            if m:
                types[m.group(1)] = signature(m.group(2))
        elif line.startswith(' (import '):
            m = re.match(r' \(import "[^"]*" "[^"]*" \(func \$(\S+)', line)
            if m:
                sig[m.group(1)] = None
        elif line.startswith(' (func '):
            m = re.match(r' \(func \$(\S+)(.*)$', line)
            current = m.group(1)
            sig[current] = signature(m.group(2))
        elif line.startswith(' (elem '):
            m = re.match(r' \(elem (?:\$\S+ )?\(i32\.const (\d+)\)((?: \$\S+)*)\)$', line)
            if not m:
                sys.exit('asyncify_list: cannot read the table: ' + line[:120])
            for k, f in enumerate(m.group(2).split()):
                table[int(m.group(1)) + k] = f[1:]
        elif line.startswith(' (data '):
            m = re.match(r' \(data (?:\$\S+ )?\(i32\.const (\d+)\) "(.*)"\)$', line)
            if not m:
                sys.exit('asyncify_list: cannot read the data: ' + line[:120])
            data[int(m.group(1))] = unquote(m.group(2))
        elif current:
            body.append(line)
    if current:
        read_body()
    return sig, calls, indirect, consts, table, Memory(data, constants)


def operands_of(nodes, n, depth):
    """The indices of node n's operands."""
    found = []
    for i in range(n + 1, len(nodes)):
        if nodes[i][0] <= depth:
            break
        if nodes[i][0] == depth + 1:
            found.append(i)
    return found


def callee_of(nodes, n, depth):
    """How an indirect call finds its callee (its last operand), as a set of
    ('const', N) for table entry N; ('field', K) for a word loaded from K
    bytes past an address the function was given or made (a function
    pointer kept in memory); ('slot', K) for one past an address loaded from
    memory (that or a vtable's entry, the vtable pointer loaded from the
    object); ('any',) otherwise. A local is followed to what is put in it."""
    operands = operands_of(nodes, n, depth)
    return frozenset(kinds_of(nodes, operands[-1], set())) if operands else frozenset({('any',)})


def assignments(nodes, local):
    """The values put in a local (none for a parameter)."""
    found = []
    for i, (d, node) in enumerate(nodes):
        if re.match(r'\(local\.(set|tee) %s$' % re.escape(local), node):
            value = operands_of(nodes, i, d)
            found.append(value[0] if value else None)
    return found


def loaded(nodes, at, seen):
    """Whether the value at node `at` is (or may be) loaded from memory."""
    node = nodes[at][1]
    if node.startswith('(i32.load'):
        return True
    m = re.match(r'\(local\.(get|tee) (\$[^\s)]+)\)?$', node)
    if not m or m.group(2) in seen:
        return False
    if m.group(1) == 'tee':
        inner = operands_of(nodes, at, nodes[at][0])
        return bool(inner) and loaded(nodes, inner[0], seen | {m.group(2)})
    return any(v is None or loaded(nodes, v, seen | {m.group(2)}) for v in assignments(nodes, m.group(2)))


def kinds_of(nodes, at, seen):
    node = nodes[at][1]
    m = re.match(r'\(i32\.const (\d+)\)$', node)
    if m:
        return {('const', int(m.group(1)))}
    m = re.match(r'\(i32\.load(?: offset=(\d+))?(?: align=\d+)?$', node)
    inner = operands_of(nodes, at, nodes[at][0])
    if m and len(inner) == 1 and re.match(r'\((local\.get|local\.tee|global\.get|i32\.load)\b', nodes[inner[0]][1]):
        return {('slot' if loaded(nodes, inner[0], set()) else 'field', int(m.group(1) or 0))}
    m = re.match(r'\(local\.(get|tee) (\$[^\s)]+)\)?$', node)
    if m and m.group(2) not in seen:
        if m.group(1) == 'tee':
            return kinds_of(nodes, inner[0], seen | {m.group(2)}) if inner else {('any',)}
        found = set()
        for value in assignments(nodes, m.group(2)):
            found |= kinds_of(nodes, value, seen | {m.group(2)}) if value is not None else {('any',)}
        return found or {('any',)}
    return {('any',)}


# The library's calls that take a function to call back later.
REGISTRATION = re.compile(r'_*(atexit|cxa_atexit|at_quick_exit|cxa_thread_atexit(_impl)?|signal|bsd_signal|'
                          r'sigaction|libc_sigaction|qsort|qsort_r|bsearch|pthread_once|pthread_create|'
                          r'pthread_key_create)$|std::(__2::)?(set_new_handler|set_terminate|set_unexpected|'
                          r'__call_once)\(')
# Those that take it in a struct the caller fills in.
STRUCT_REGISTRATION = re.compile(r'_*(sigaction|libc_sigaction)$')


def library_class(mangled):
    """Whether a class (by its type_info's name) is the library's: std::'s
    or the C++ ABI's, templates made for the program's types among them."""
    return mangled.startswith(('NSt', 'St', 'N10__cxxabiv1'))


def name_of(memory, type_info):
    """The mangled name a type_info gives, or None."""
    name = memory.word(type_info + 4) if type_info is not None else None
    return memory.string(name) if name is not None else None


def read_classes(memory, table, names):
    """The classes and vtables, from the run-time type information.

    Each class's type_info names it and its bases; each vtable holds,
    before the address objects point at, its class's type_info. Returns
    {type_info: (mangled name, [base type_info])} and
    {vtable address point: type_info}.
    """
    index_of = collections.defaultdict(set)
    for i, f in table.items():
        index_of[f].add(i)
    # The vtables of the three kinds of type_info: found by a method only
    # they have (the sixth entry, after the two destructors, the two no-ops
    # and can_catch), then checked by the name their own type_info gives.
    kinds = {}
    for kind in ('__class_type_info', '__si_class_type_info', '__vmi_class_type_info'):
        search = {i for f, n in names.items() if n.startswith('__cxxabiv1::%s::search_above_dst(' % kind)
                  for i in index_of.get(f, ())}
        own = 'N10__cxxabiv1%d%sE' % (len(kind), kind)
        found = False
        for at, w in memory.words():
            if w in search and name_of(memory, memory.word(at - 24)) == own:
                kinds[at - 20] = kind
                found = True
        if search and not found:
            sys.exit('asyncify_list: cannot find the vtable of ' + kind)
    classes, sizes = {}, {}
    for at, w in memory.words():
        kind = kinds.get(w)
        name = name_of(memory, at) if kind else None
        if name is None:
            continue
        if kind == '__si_class_type_info':
            bases = [memory.word(at + 8)]
            sizes[at] = 12
        elif kind == '__vmi_class_type_info':
            bases = [memory.word(at + 16 + 8 * k) for k in range(memory.word(at + 12) or 0)]
            sizes[at] = 16 + 8 * len(bases)
        else:
            bases = []
            sizes[at] = 8
        classes[at] = (name, bases)
    # A vtable (a secondary one too): the offset to the whole object (zero or
    # negative), the type_info, then the entries; its address point is put
    # in objects, so the code or the data holds it; it lies in no type_info.
    inside = set()
    for at, size in sizes.items():
        inside.update(range(at, at + size, 4))
    held = memory.constants | {w for _, w in memory.words()}
    vtables = {}
    for at, w in memory.words():
        offset = memory.word(at - 4)
        if w in classes and offset is not None and (offset == 0 or offset >= 0x80000000) \
                and at not in inside and at + 4 in held:
            vtables[at + 4] = w
    return classes, vtables


def entries(memory, table, point):
    """The table indices a vtable holds, from its address point on."""
    found = []
    while memory.word(point) in table:
        found.append(memory.word(point))
        point += 4
    return found


def library_overrides(memory, table, classes, vtables):
    """The virtual methods the library can call in classes made for the program:
    those of a class of the program's with a base of the library's (a stream
    buffer), or of a class the library makes for the program's types (the
    holder of a shared_ptr's object)."""
    def has_library_base(t, seen=()):
        return any(b in classes and (library_class(classes[b][0]) or
                                     (b not in seen and has_library_base(b, seen + (b,))))
                   for b in classes[t][1])

    # std::function's holder of a callable is called only by std::function
    # itself, whose calls are read as the program's (is_program).
    def function_holder(t):
        bases = [classes[b][0] for b in classes[t][1] if b in classes]
        return bool(bases) and all(b.startswith('NSt3__210__function6__baseI') for b in bases)

    called = {t for t, (name, _) in classes.items() if not function_holder(t) and (
        (library_class(name) and '7velmora' in name) or (not library_class(name) and has_library_base(t)))}
    return {table[i] for point, t in vtables.items() if t in called for i in entries(memory, table, point)}


def waiting_functions(text, waits, optional=()):
    """The names of the functions from which one of the imports `waits` (all
    there) or `optional` (those there) can be reached, and every name."""
    sig, calls, indirect, consts, table, memory = parse(text)
    names = {f: human(f) for f in sig}
    in_table = set(table.values())
    program = {f for f in sig if is_program(names[f])}

    # What the library can call back: its own functions, the virtual methods
    # of the program's classes derived from its classes or made by it, and
    # the functions the program registers with it: a constant handed to a
    # call that registers a callback, or stored where a struct that holds
    # one is filled in (a sigaction's handler).
    classes, vtables = read_classes(memory, table, names)
    callable_by_library = {f for f in in_table if f not in program}
    callable_by_library |= library_overrides(memory, table, classes, vtables)
    registers = {'call $' + f for f in sig if REGISTRATION.match(names[f])}
    in_struct = {f for f in sig if STRUCT_REGISTRATION.match(names[f])}
    for f in sig:
        stores = bool(calls[f] & in_struct)
        callable_by_library |= {table[v] for at, v in consts[f]
                                if v in table and (at in registers or (stores and at == 'i32.store'))}

    # An indirect call reaches, of the functions in the table with its
    # signature: the one a constant names; for a word loaded from K bytes
    # past an address loaded from memory, the entries K bytes into each
    # vtable and every function whose index is in no vtable (a function
    # pointer kept in memory holds no vtable's entry); past an address given
    # or made, only the latter (a vtable pointer is loaded from its object
    # where it is used); otherwise any.
    in_vtables = {i for point in vtables for i in entries(memory, table, point)}
    pointers = {table[i] for i in table if i not in in_vtables}
    slots = collections.defaultdict(set)
    for point in vtables:
        for k, i in enumerate(entries(memory, table, point)):
            slots[4 * k].add(table[i])

    def reached(site, by_library):
        signature, callees = site
        found = set()
        for kind, *arg in callees:
            if kind == 'const':
                found |= {table[arg[0]]} if arg[0] in table else set()
            elif kind == 'slot':
                found |= slots[arg[0]] | pointers
            elif kind == 'field':
                found |= pointers
            else:
                found |= in_table
        return {f for f in found if sig[f] == signature and (not by_library or f in callable_by_library)}

    callers = collections.defaultdict(set)
    for f in sig:
        for callee in calls[f]:
            callers[callee].add(f)
        for site in indirect[f]:
            for callee in reached(site, f not in program):
                callers[callee].add(f)

    missing = [w for w in waits if w not in sig]
    if missing:
        sys.exit('asyncify_list: the program has no function named ' + ', '.join(missing))
    found, todo = set(), list(waits) + [w for w in optional if w in sig]
    while todo:
        for caller in callers[todo.pop()]:
            if caller not in found:
                found.add(caller)
                todo.append(caller)
    return sorted(names[f] for f in found), set(names.values())


def balanced(text):
    return text.count('(') == text.count(')') and text.count('<') == text.count('>')


def pattern(name):
    """A name as Asyncify's list takes it: the name, or where that cannot be,
    a part of it and '*'.

    Asyncify splits the list at commas outside brackets, taking '<' and '>'
    for brackets too; a name that does not balance them (an operator<<, a
    demangled decltype(static_cast<...>)) would spoil the list. Such a name
    is given as its longest start that does balance them, then '*', which
    Asyncify matches with any run of characters: the pattern still names the
    function, and at worst more like it, which costs only size.
    """
    if balanced(name) and not re.search(r'operator(<|>|->)', name):
        return name
    depth, cut = 0, 0
    for i, c in enumerate(name):
        if name.startswith(('operator<', 'operator>', 'operator->'), i) or depth < 0:
            break
        if depth == 0 and balanced(name[:i]):
            cut = i
        depth += (c in '(<') - (c in ')>')
    if cut == 0:
        sys.exit('asyncify_list: no pattern for ' + name)
    return name[:cut] + '*'


def only_list(found, every):
    """The entries of the only-list: each function found, and each function
    whose whole name is the start of a pattern, named exactly. (Binaryen 108
    reads past the end of such a name when it matches it against the
    pattern; it looks at exact names first.)"""
    entries = [pattern(n) for n in found]
    starts = {e[:-1] for e in entries if e.endswith('*')}
    exact = set(entries)
    for name in sorted(every):
        if name in starts and name not in exact:
            if pattern(name) != name:
                sys.exit('asyncify_list: no safe pattern for ' + name)
            entries.append(name)
    return entries


def only_list_of(wasm, waits, optional=()):
    """The only-list of a linked module (with its function names)."""
    # One assignment a local, so that a call through a local is followed to
    # what was loaded into it; names and calls stay as they are.
    with tempfile.TemporaryDirectory() as work:
        ssa = os.path.join(work, 'ssa.wasm')
        subprocess.run(['wasm-opt', '-g', '--ssa', wasm, '-o', ssa], check=True)
        text = subprocess.run(['wasm-dis', ssa], check=True, capture_output=True, text=True).stdout
    return only_list(*waiting_functions(text, waits, optional))


def write_only_list(entries, path):
    # One line, as Binaryen reads a list from a file: it takes the file for
    # the argument itself (--pass-arg=asyncify-onlylist@@FILE).
    with open(path, 'w') as f:
        f.write(','.join(entries))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    wasm, out, waits = sys.argv[1], sys.argv[2], sys.argv[3].split(',')
    write_only_list(only_list_of(wasm, waits), out)


if __name__ == '__main__':
    main()
