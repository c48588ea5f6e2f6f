#!/bin/sh
# The setup scripts on other systems, with stand-ins for the package managers
# that write down what they were asked to install:
# run.sh's one-line refusal of an unknown program, install-deps.sh's choice of
# packages for each manager, and its advice where it knows none.
set -eu
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

# A typo stops run.sh at once, before it installs or builds anything.
status=0
"$root/scripts/run.sh" exampels >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 2 ] || fail "run.sh exampels ended with status $status"
[ "$(wc -l < "$work/err")" = 1 ] || fail "run.sh exampels said: $(cat "$work/err")"
for p in examples examples-green lessons; do grep -qw -- "$p" "$work/err" || fail "the refusal does not list $p"; done

# A system with one package manager and nothing installed yet.
system() {  # manager
  bin=$work/$1
  rm -rf "$bin"; mkdir -p "$bin"
  ln -s "$(command -v bash)" "$bin/bash"
  printf '#!/bin/sh\necho 0\n' > "$bin/id"
  printf '#!/bin/sh\nexit 1\n' > "$bin/not-installed"
  # Queries (pacman -Q, brew list) find nothing; anything else is a request.
  printf '#!/bin/sh\ncase $1 in -Q|list) exit 1 ;; esac\necho "$@" >> %s/asked\n' "$bin" > "$bin/manager"
  chmod +x "$bin/id" "$bin/not-installed" "$bin/manager"
  case $1 in
  apt) ln -s manager "$bin/apt-get"; ln -s not-installed "$bin/dpkg-query" ;;
  dnf) ln -s manager "$bin/dnf"; ln -s not-installed "$bin/rpm" ;;
  pacman) ln -s manager "$bin/pacman" ;;
  brew) ln -s manager "$bin/brew" ;;
  none) ;;
  esac
}
deps() {  # manager, arguments...
  m=$1; shift
  PATH=$work/$m "$work/$m/bash" "$root/scripts/install-deps.sh" "$@" 2>"$work/$m/said"
}

# manager, a package that building needs, one that only the tests need
for case in "apt libsdl2-dev libgtest-dev" "dnf SDL2-devel gtest-devel" \
            "pacman sdl2 gtest" "brew sdl2 googletest"; do
  set -- $case
  system "$1"
  deps "$1" run
  grep -qw -- "$2" "$work/$1/asked" || fail "$1: run did not install $2"
  ! grep -qw -- "$3" "$work/$1/asked" || fail "$1: run installed $3, which only the tests need"
  system "$1"
  deps "$1"
  grep -qw -- "$3" "$work/$1/asked" || fail "$1: the tests' $3 was not installed"
done

# Elsewhere: the list to install by hand, and no failure.
system none
deps none || fail "install-deps.sh failed where it knows no package manager"
grep -q libsdl2-dev "$work/none/said" || fail "install-deps.sh did not say what to install: $(cat "$work/none/said")"
echo "setup scripts: right packages for apt, dnf, pacman and Homebrew"
