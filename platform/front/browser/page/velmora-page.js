// The page of one Velmora program: loads its WebAssembly build and gives the
// browser front end (platform/front/browser) what it asks for: a canvas to
// draw on, the page's keys, mouse and touch, and waits that give the browser
// its turn. The machine itself is all in the program; this is glue.
//
// URL parameters are the settings of the native programs, by their names
// without VELMORA_ and in lower case: speed=N|max is VELMORA_SPEED,
// input=SCRIPT the text of an input script (VELMORA_INPUT), timing=1
// VELMORA_TIMING; the program reads and checks them as it does everywhere.
// Besides: suspend=asyncify, gl=0|1 and console=1 (the program's output also
// to the browser's console). A parameter that is unknown, empty or given
// twice is said on the page and the program does not start.
// The page's own: suspend=asyncify picks that build even where the browser
// has JSPI; gl=0 draws with the 2D canvas, gl=1 with WebGL even where it is
// drawn in software (by default the page takes WebGL only where the browser
// does not warn that it is slow: a software GL costs far more than the 2D
// canvas).
// The teaching aids are the program's: the page shows what they say (the
// status line, help, details, the inspector and the magnifier), makes a
// button for each line of their key table, and saves screenshots and
// recordings when they ask.
// For the keyboard and screen readers: keys reach the program only while the
// screen has focus (Tab and Shift+Tab leave it); the reading view shows the
// text screen as text; a polite live region says what changed (the new lines,
// the choice typed), once things settle; the picture of a graphics mode is
// described in words; and the lessons menu's topics are a list of buttons that
// work the program's own menu through the mouse driver.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const program = document.body.dataset.program;
  const canvas = document.getElementById('screen');
  const textView = document.getElementById('text');
  const statusView = document.getElementById('status');
  const helpView = document.getElementById('help');
  const detailsView = document.getElementById('details');
  const magnifierView = document.getElementById('magnifier');
  const zoom = document.getElementById('zoom');
  const inspectorView = document.getElementById('inspector');
  const aidsBar = document.getElementById('aids');
  const readingView = document.getElementById('reading');
  const screenText = document.getElementById('screen-text');
  const readingButton = document.getElementById('reading-view');
  const pictureView = document.getElementById('picture');
  const topicsView = document.getElementById('topics');
  const hasJspi = typeof WebAssembly.Suspending === 'function' && typeof WebAssembly.promising === 'function';
  const suspend = hasJspi && params.get('suspend') !== 'asyncify' ? 'jspi' : 'asyncify';

  // What the page measured, for the tests and the benchmark.
  const stats = (window.velmoraStats = {
    suspend, renderer: null, firstFrameMs: null, presents: 0, indexUploads: 0, paletteUploads: 0,
    rgbaUploads: 0, bytesUploaded: 0, ended: null, text: '', lastKey: null, stopped: false, status: '',
    help: '', saved: [], files: {}, announced: [], picture: '',
  });

  // ---- the picture ----

  // Mode 13h as two textures: the 320x200 indices and the 256 colours; the
  // shader looks each pixel up, so a palette change is a 768-byte upload.
  // Whether WebGL runs on a GPU here; asked of a canvas of its own, since one
  // canvas cannot change its kind of context.
  function webglIsFast() {
    const gl = document.createElement('canvas').getContext('webgl', { failIfMajorPerformanceCaveat: true });
    if (!gl) return false;
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const gpu = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
    gl.getExtension('WEBGL_lose_context')?.loseContext();
    return !/swiftshader|llvmpipe|softpipe|software/i.test(gpu);
  }
  // Without a GPU the browser composites in software too: each frame shown
  // then costs it milliseconds of CPU, and the program shows fewer.
  const gpu = webglIsFast();
  function webglRenderer(evenIfSlow) {
    if (!evenIfSlow && !gpu) return null;
    const gl = canvas.getContext('webgl', { alpha: false, antialias: false, depth: false,
                                            preserveDrawingBuffer: true });
    if (!gl) return null;
    const vertex = 'attribute vec2 p; varying vec2 t;' +
      'void main() { t = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5); gl_Position = vec4(p, 0.0, 1.0); }';
    const indexed = 'precision mediump float; varying vec2 t; uniform sampler2D image, palette;' +
      'void main() { float i = texture2D(image, t).r * 255.0;' +
      ' gl_FragColor = vec4(texture2D(palette, vec2((i + 0.5) / 256.0, 0.5)).rgb, 1.0); }';
    const direct = 'precision mediump float; varying vec2 t; uniform sampler2D image;' +
      'void main() { gl_FragColor = vec4(texture2D(image, t).rgb, 1.0); }';
    function program(fragment) {
      const p = gl.createProgram();
      for (const [type, source] of [[gl.VERTEX_SHADER, vertex], [gl.FRAGMENT_SHADER, fragment]]) {
        const s = gl.createShader(type);
        gl.shaderSource(s, source);
        gl.compileShader(s);
        gl.attachShader(p, s);
      }
      gl.bindAttribLocation(p, 0, 'p');
      gl.linkProgram(p);
      return gl.getProgramParameter(p, gl.LINK_STATUS) ? p : null;
    }
    const indexedProgram = program(indexed), directProgram = program(direct);
    if (!indexedProgram || !directProgram) return null;
    gl.useProgram(indexedProgram);
    gl.uniform1i(gl.getUniformLocation(indexedProgram, 'image'), 0);
    gl.uniform1i(gl.getUniformLocation(indexedProgram, 'palette'), 1);
    gl.useProgram(directProgram);
    gl.uniform1i(gl.getUniformLocation(directProgram, 'image'), 0);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    function texture(unit) {
      const t = gl.createTexture();
      gl.activeTexture(gl.TEXTURE0 + unit);
      gl.bindTexture(gl.TEXTURE_2D, t);
      for (const [k, v] of [[gl.TEXTURE_MIN_FILTER, gl.NEAREST], [gl.TEXTURE_MAG_FILTER, gl.NEAREST],
                            [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]])
        gl.texParameteri(gl.TEXTURE_2D, k, v);
      return t;
    }
    const indexTexture = texture(0), paletteTexture = texture(1), rgbaTexture = texture(0);
    gl.activeTexture(gl.TEXTURE1);
    gl.bindTexture(gl.TEXTURE_2D, paletteTexture);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGB, 256, 1, 0, gl.RGB, gl.UNSIGNED_BYTE, null);
    gl.activeTexture(gl.TEXTURE0);
    gl.bindTexture(gl.TEXTURE_2D, indexTexture);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.LUMINANCE, 320, 200, 0, gl.LUMINANCE, gl.UNSIGNED_BYTE, null);
    let rgbaSize = '';
    function draw(p) {
      gl.viewport(0, 0, canvas.width, canvas.height);
      gl.useProgram(p);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    }
    return {
      name: 'webgl',
      indexed(indices, palette) {
        if (indices) {
          gl.activeTexture(gl.TEXTURE0);
          gl.bindTexture(gl.TEXTURE_2D, indexTexture);
          gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 320, 200, gl.LUMINANCE, gl.UNSIGNED_BYTE, indices);
        }
        if (palette) {
          gl.activeTexture(gl.TEXTURE1);
          gl.bindTexture(gl.TEXTURE_2D, paletteTexture);
          gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 256, 1, gl.RGB, gl.UNSIGNED_BYTE, palette);
        }
        gl.activeTexture(gl.TEXTURE0);
        gl.bindTexture(gl.TEXTURE_2D, indexTexture);
        draw(indexedProgram);
      },
      rgba(pixels, w, h, first, end) {
        gl.activeTexture(gl.TEXTURE0);
        gl.bindTexture(gl.TEXTURE_2D, rgbaTexture);
        if (rgbaSize !== w + 'x' + h) {
          gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
          rgbaSize = w + 'x' + h;
        } else {
          gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, first, w, end - first, gl.RGBA, gl.UNSIGNED_BYTE,
                           pixels.subarray(first * w * 4, end * w * 4));
        }
        draw(directProgram);
      },
    };
  }

  // Without WebGL the page looks the colours up itself.
  function canvas2dRenderer() {
    const ctx = canvas.getContext('2d', { alpha: false });
    const indices = new Uint8Array(64000);
    const colours = new Uint32Array(256);  // RGBA as one little-endian word
    let image = null, words = null;
    function imageOf(w, h) {
      if (!image || image.width !== w || image.height !== h) {
        image = ctx.createImageData(w, h);
        words = new Uint32Array(image.data.buffer);
      }
      return image;
    }
    return {
      name: '2d',
      indexed(newIndices, newPalette) {
        if (newIndices) indices.set(newIndices);
        if (newPalette)
          for (let i = 0; i < 256; ++i)
            colours[i] = 0xff000000 | (newPalette[3 * i + 2] << 16) | (newPalette[3 * i + 1] << 8) | newPalette[3 * i];
        imageOf(320, 200);
        for (let i = 0; i < 64000; ++i) words[i] = colours[indices[i]];
        ctx.putImageData(image, 0, 0);
      },
      rgba(pixels, w, h, first, end) {
        imageOf(w, h).data.set(pixels.subarray(first * w * 4, end * w * 4), first * w * 4);
        ctx.putImageData(image, 0, 0, 0, first, w, end - first);
      },
    };
  }

  const renderer = (params.get('gl') !== '0' && webglRenderer(params.get('gl') === '1')) || canvas2dRenderer();
  stats.renderer = renderer.name;
  stats.software = !gpu;

  function sized(w, h) {
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
  }
  function shown() {
    stats.presents++;
    if (recorder) recordFrame();
    if (stats.firstFrameMs === null) {
      stats.firstFrameMs = performance.now();
      if (!stats.status) statusView.textContent = '';
    }
  }

  // ---- input ----

  const events = [];  // four numbers each: what, a, b, c (browser_input.hpp)
  let wakeOnInput = null;
  function send(what, a, b, c) {
    events.push(what, a, b || 0, c || 0);
    if (wakeOnInput) wakeOnInput();
  }
  const KEY = 1, POINTER = 2, COMMAND = 3;
  const extended = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79, PageUp: 73,
    PageDown: 81, Insert: 82, Delete: 83, F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65,
    F8: 66, F9: 67, F10: 68, F11: 133, F12: 134,
  };
  const control = { Enter: 13, Backspace: 8, Tab: 9, Escape: 27 };

  function keyCode(e) {
    if (e.metaKey || e.altKey) return null;
    if (e.ctrlKey) return null;  // Ctrl+letter is the browser's (copy, new tab, ...)
    if (e.key in extended) return 0x100 | extended[e.key];
    if (e.key in control) return control[e.key];
    if (e.key.length === 1) {
      const c = e.key.charCodeAt(0);
      if (c >= 32 && c < 127) return c;  // the characters every layout and code page share
    }
    return null;
  }
  // Only the focused screen takes keys; Tab and Shift+Tab move the focus on,
  // as everywhere on a page.
  canvas.addEventListener('keydown', (e) => {
    if (e.key === 'Tab') return;
    const code = keyCode(e);
    if (code === null) return;
    send(KEY, code);
    stats.lastKey = code;
    e.preventDefault();
  });

  // The mouse and touch as the mouse driver's pointer; a tap is a press and
  // a release at the place tapped.
  let buttons = 0;
  function pointer(e, pressed) {
    const r = canvas.getBoundingClientRect();
    const at = (v, size) => Math.max(0, Math.min(65535, Math.floor((v / size) * 65536)));
    if (pressed !== undefined) buttons = pressed;
    const x = at(e.clientX - r.left, r.width), y = at(e.clientY - r.top, r.height);
    // The magnifier stands in the corner away from the pointer.
    magnifierView.classList.toggle('left', x >= 32768);
    magnifierView.classList.toggle('top', y >= 32768);
    send(POINTER, x, y, buttons);
  }
  const buttonBits = (e) => (e.buttons & 1) | (e.buttons & 2);
  canvas.addEventListener('pointermove', (e) => pointer(e, buttonBits(e)));
  canvas.addEventListener('pointerdown', (e) => {
    canvas.focus();
    // A drag that leaves the screen goes on reaching it, its release too.
    canvas.setPointerCapture(e.pointerId);
    if (e.pointerType === 'touch') pointer(e, 0);  // first the pointer goes there
    pointer(e, buttonBits(e) || 1);
    e.preventDefault();
  });
  canvas.addEventListener('pointerup', (e) => pointer(e, buttonBits(e)));
  canvas.addEventListener('pointercancel', (e) => pointer(e, 0));  // the browser took the touch
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // The playground's guess mode on a phone: G turns it on, E and S guess.
  if (program === 'playground')
    for (const [key, label] of [[103, 'G guess'], [101, 'E straight'], [115, 'S diagonal']]) {
      const b = document.createElement('button');
      b.dataset.key = String(key);
      b.textContent = label;
      document.getElementById('keypad').appendChild(b);
    }
  for (const b of document.querySelectorAll('[data-key]'))
    b.addEventListener('click', () => send(KEY, Number(b.dataset.key)));

  // A button for each line of the teaching aids' key table, as the program
  // names them: it works the same command as the key.
  function aidButton(command, id, label, key, what) {
    const b = document.createElement('button');
    b.dataset.command = String(command);
    b.dataset.aid = id;
    b.title = `${key}: ${what}`;
    b.setAttribute('aria-keyshortcuts', key);
    const name = document.createElement('span');
    name.textContent = label;
    const k = document.createElement('kbd');
    k.textContent = key;
    b.append(name, ' ', k);
    b.addEventListener('click', () => send(COMMAND, command));
    aidsBar.appendChild(b);
  }
  const aidButtonNamed = (id) => aidsBar.querySelector(`[data-aid="${id}"]`);

  // ---- screenshot and recording, with the browser's own encoders ----

  function download(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    a.click();
    stats.saved.push(name);
    stats.files[name] = blob;  // what was saved, for whoever looks (the tests)
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }
  // Pictures at the screen's shape: 640x480 whatever the mode, each pixel
  // the nearest of the canvas's own (the rows and columns the native
  // screenshot and the GIF pick), unless the page was asked for shot_size=native.
  const shotWidth = 640, shotHeight = 480;
  const nativeShots = params.get('shot_size') === 'native';
  function screenPicture() {
    const w = canvas.width, h = canvas.height;
    if (nativeShots || (w === shotWidth && h === shotHeight)) return canvas;
    const own = document.createElement('canvas');
    own.width = w;
    own.height = h;
    const ownContext = own.getContext('2d');
    ownContext.drawImage(canvas, 0, 0);
    const from = new Uint32Array(ownContext.getImageData(0, 0, w, h).data.buffer);
    const shot = document.createElement('canvas');
    shot.width = shotWidth;
    shot.height = shotHeight;
    const shotContext = shot.getContext('2d');
    const image = shotContext.createImageData(shotWidth, shotHeight);
    const to = new Uint32Array(image.data.buffer);
    const column = new Int32Array(shotWidth);
    for (let x = 0; x < shotWidth; ++x) column[x] = Math.floor((x * w) / shotWidth);
    for (let y = 0; y < shotHeight; ++y) {
      const row = Math.floor((y * h) / shotHeight) * w;
      for (let x = 0; x < shotWidth; ++x) to[y * shotWidth + x] = from[row + column[x]];
    }
    shotContext.putImageData(image, 0, 0);
    return shot;
  }

  // A recording has one size for its whole length, 4:3 at the larger mode's
  // (640x480): each frame the page shows is drawn onto a canvas of that size,
  // pixels kept sharp, and that canvas is what the recorder sees. The file is
  // a WebM with its type and, written in once it ends, its duration.
  let recorder = null;
  const recording = document.createElement('canvas');
  recording.width = shotWidth;
  recording.height = shotHeight;
  const recordingContext = recording.getContext('2d', { alpha: false });
  function recordFrame() {
    recordingContext.imageSmoothingEnabled = false;
    recordingContext.drawImage(canvas, 0, 0, shotWidth, shotHeight);
  }
  const webmType = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm']
    .find((t) => typeof MediaRecorder === 'function' && MediaRecorder.isTypeSupported(t));
  function record(name) {
    const button = aidButtonNamed('record');
    if (!name) {
      if (recorder) recorder.stop();
      return;
    }
    if (recorder || typeof MediaRecorder !== 'function' || !webmType) return;
    const chunks = [];
    recordFrame();
    const r = (recorder = new MediaRecorder(recording.captureStream(70), { mimeType: webmType }));
    const began = performance.now();
    r.ondataavailable = (e) => chunks.push(e.data);
    r.onstop = async () => {
      const ms = performance.now() - began;
      const bytes = await new Blob(chunks).arrayBuffer();
      download(new Blob([window.velmoraWebmWithDuration(bytes, ms)], { type: 'video/webm' }), name);
      recorder = null;
      button?.setAttribute('aria-pressed', 'false');
    };
    r.start();
    button?.setAttribute('aria-pressed', 'true');
  }

  // ---- what the teaching aids say ----

  function lines(view, text) {
    view.textContent = text;
    view.hidden = text === '';
  }
  function overlay(status, details, inspector, help) {
    stats.status = status.trim();
    stats.help = help;
    if (stats.ended === null) statusView.textContent = stats.status;
    lines(detailsView, details);
    lines(helpView, help);
    inspectorView.textContent = inspector;
  }
  const zoomContext = zoom.getContext('2d');
  function magnifier(rgba, w, h) {
    magnifierView.hidden = !rgba;
    if (!rgba) return;
    if (zoom.width !== w || zoom.height !== h) {
      zoom.width = w;
      zoom.height = h;
    }
    zoomContext.putImageData(new ImageData(new Uint8ClampedArray(rgba), w, h), 0, 0);
  }

  // ---- for the keyboard and screen readers ----

  // The live region: what changed, said once things have settled for a
  // moment, never the whole screen at every key.
  let pending = [], announceTimer = 0;
  function announce(line) {
    if (!line) return;
    pending.push(line);
    clearTimeout(announceTimer);
    announceTimer = setTimeout(() => {
      const said = pending.join('\n');
      pending = [];
      textView.textContent = said;
      stats.announced.push(said);
    }, 700);
  }

  // The rows of the text screen that are new: the screen may have scrolled
  // (by as many rows as best explain it), and a row that only grew is the
  // choice being typed, said as what was added.
  const rowsOf = (t) => t.split('\n').slice(0, 25).map((r) => r.replace(/\s+$/, ''));
  function newRows(before, after) {
    let best = 0, bestMatches = -1;
    for (let s = 0; s < 25; ++s) {
      let matches = 0;
      for (let r = 0; r + s < 25; ++r) if (before[r + s] !== '' && before[r + s] === after[r]) ++matches;
      if (matches > bestMatches) (best = s), (bestMatches = matches);
    }
    const out = [];
    for (let r = 0; r < 25; ++r) {
      const was = r + best < 25 ? before[r + best] : '';
      const now = after[r] || '';
      if (now === '' || now === was) continue;
      out.push(was !== '' && now.startsWith(was) ? now.slice(was.length).trim() : now.trim());
    }
    return out.filter((l) => l !== '');
  }

  // Reading view: on a narrow screen at first, or when asked for.
  let reading = matchMedia('(max-width: 700px)').matches;
  function showReading() {
    readingView.hidden = !reading;
    readingButton.setAttribute('aria-pressed', String(reading));
    document.body.classList.toggle('reading', reading);
  }
  readingButton.addEventListener('click', () => {
    reading = !reading;
    showReading();
  });
  let readingSize = 1;
  const resize = (by) => {
    readingSize = Math.min(3, Math.max(0.6, readingSize * by));
    screenText.style.setProperty('--reading-size', `${readingSize}rem`);
  };
  document.getElementById('text-smaller').addEventListener('click', () => resize(1 / 1.2));
  document.getElementById('text-larger').addEventListener('click', () => resize(1.2));
  showReading();

  // What a graphics picture is, in words: the title, the lessons menu, or the
  // demonstration chosen at the menu (its line there) and the step, counted
  // by the program's key waits since the picture began.
  let rows = Array(25).fill(''), seenText = false, menu = {}, choice = '', lastIntro = '';
  let inGraphics = false, step = 1, waitsAtStart = 0;
  function learnFromText(r) {
    const at = r.findIndex((l) => /What is your choice\?/.test(l));
    if (at >= 0) {
      menu = {};
      for (const l of r) {
        const m = /^\s*\(\s*(\d+)\s*\)\s*(.*?)\.*\s*$/.exec(l);
        if (m) menu[m[1]] = m[2];
      }
      choice = (/:\s*(\S*)\s*$/.exec(r[at]) || [])[1] || '';
    }
    const first = r.find((l) => l.trim() !== '');
    if (first) lastIntro = first.trim();
  }
  function describe() {
    let words = '';
    if (inGraphics) {
      if (program === 'lessons' && canvas.height === 480)
        words = 'The lessons menu: the topics are listed below the screen.';
      else if (program === 'playground')
        words = "Picture: the playground's grid of pixels, the board and the table of steps; " +
          'the status names the pixel now last.';
      else if (!seenText) words = 'Picture: title.';
      else words = `Picture: ${menu[choice] || lastIntro || 'graphics'}, step ${step}.`;
    }
    if (words === stats.picture) return;
    stats.picture = words;
    pictureView.textContent = words;
    if (inGraphics) screenText.textContent = words;
    announce(words);
  }
  function screenChanged(t, keyWaits) {
    const graphics = t === '';
    if (graphics && !inGraphics) waitsAtStart = keyWaits;
    inGraphics = graphics;
    step = keyWaits - waitsAtStart + 1;
    if (!graphics) {
      const now = rowsOf(t);
      // A new page is said by its first line; the reading view has it all.
      const lines = newRows(rows, now);
      if (lines.length > 3) announce(`${lines[0]} (and ${lines.length - 1} more lines in the reading view)`);
      else for (const line of lines) announce(line);
      rows = now;
      if (now.some((l) => l !== '')) seenText = true;
      learnFromText(now);
      screenText.textContent = now.join('\n').replace(/\n+$/, '');
    }
    describe();
    showTopics();
  }

  // The lessons menu's topics: focusing or hovering one moves the mouse
  // driver's pointer onto its caption, so the program shows its sub-topics;
  // activating it clicks there, and the program opens the topic. Its words
  // are the menu's own.
  const topics = [
    ['Basic 2D figures', 100, 'P I X E L, L I N E, C I R C L E'],
    ['Antialiasing', 150, 'Pixel Weighting, Area Sampling, Pixel Phasing'],
    ['Shading', 200, 'Flat Shading, Gouraud Shading, Phong Shading'],
    ['Reflection', 250, '2D Reflection, 3D Reflection'],
    ['Common Drivers', 300, '320 * 200 VGA, Mouse Driver, Printer Driver'],
    ['Bye Bye...', 350, 'Quit?'],
  ];
  let openedFrom = null;
  const onMenu = () => program === 'lessons' && inGraphics && canvas.height === 480;
  function pointAt(y, pressed) {
    // Inside the caption's row, in the driver's 640x480 grid.
    send(POINTER, Math.floor((200 / 640) * 65536), Math.floor(((y + 5) / 480) * 65536), pressed);
  }
  if (program === 'lessons') {
    const list = topicsView.querySelector('ul');
    topics.forEach(([caption, y, subs], i) => {
      const li = document.createElement('li');
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = caption;
      b.dataset.topic = String(i + 1);
      const sub = document.createElement('span');
      sub.className = 'subs';
      sub.id = `topic-${i + 1}`;
      sub.textContent = subs;
      b.setAttribute('aria-describedby', sub.id);
      const hover = () => onMenu() && pointAt(y, 0);
      b.addEventListener('focus', hover);
      b.addEventListener('mouseenter', hover);
      b.addEventListener('click', () => {
        if (!onMenu()) return;
        openedFrom = b;
        pointAt(y, 0);
        pointAt(y, 1);
        pointAt(y, 0);
        // The topic's pages take keys: the screen has them.
        canvas.focus();
        announce(`${caption}: opened. The reading view shows its pages; any key on the screen turns the page.`);
      });
      li.append(b, sub);
      list.appendChild(li);
    });
  }
  function showTopics() {
    if (program !== 'lessons') return;
    const show = onMenu();
    if (show === !topicsView.hidden) return;
    topicsView.hidden = !show;
    // Back in the menu from a topic opened here: to the topic again.
    if (show && openedFrom && document.activeElement === canvas) openedFrom.focus();
  }

  // ---- time ----

  // A wait ends after `ms` (or on input, if asked), but never while the page
  // is hidden: then nothing at all runs until it is shown again.
  let resumeWhenShown = null;
  const immediate = new MessageChannel();
  const immediateQueue = [];
  immediate.port1.onmessage = () => immediateQueue.shift()();
  function wait(ms, onInput) {
    return new Promise((resolve) => {
      let timer = 0;
      const finish = () => {
        if (document.hidden) {
          resumeWhenShown = finish;
          stats.stopped = true;
          return;
        }
        stats.stopped = false;
        clearTimeout(timer);
        if (wakeOnInput === finish) wakeOnInput = null;
        resolve();
      };
      if (onInput && events.length) ms = 0;
      if (onInput) wakeOnInput = finish;
      if (ms > 0) timer = setTimeout(finish, ms);
      else {
        immediateQueue.push(finish);
        immediate.port2.postMessage(0);
      }
    });
  }
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden && resumeWhenShown) {
      const f = resumeWhenShown;
      resumeWhenShown = null;
      f();
    }
  });

  // The cursor blinks as the VGA's, 8 frames on and 8 off, while the page is
  // seen and in use; each blink is a frame the browser makes (on a page
  // drawn in software, a few milliseconds of CPU). Like a text field's caret
  // it stands still, shown, while another window or tab is in use. A timer,
  // not a CSS animation: an animation keeps the compositor making frames at
  // the display's rate, a timer only at each blink.
  let cursorView = null, blinkTimer = 0;
  function blink() {
    clearInterval(blinkTimer);
    blinkTimer = 0;
    stats.blinking = false;
    if (!cursorView || cursorView.hidden) return;
    cursorView.style.visibility = 'visible';
    if (document.hidden || !document.hasFocus()) return;
    stats.blinking = true;
    blinkTimer = setInterval(() => {
      cursorView.style.visibility = cursorView.style.visibility === 'hidden' ? 'visible' : 'hidden';
    }, (8 * 1000) / 70.09);
  }
  document.addEventListener('visibilitychange', blink);
  window.addEventListener('focus', blink);
  window.addEventListener('blur', blink);

  // ---- the program ----

  // What the browser front end calls (page_calls.hpp).
  const page = {
    wait,
    drawnInSoftware: !gpu,
    poll(heap, at, max) {
      // A change of the buttons ends a batch, so that the program sees a
      // tap's press before its release.
      let n = 0;
      while (n < max && events.length) {
        const e = events.splice(0, 4);
        heap.set(e, at + 4 * n++);
        if (e[0] === POINTER && e[3] !== page.lastButtons) {
          page.lastButtons = e[3];
          break;
        }
      }
      return n;
    },
    lastButtons: 0,
    showIndexed(indices, palette) {
      sized(320, 200);
      renderer.indexed(indices, palette);
      if (indices) stats.indexUploads++, (stats.bytesUploaded += indices.length);
      if (palette) stats.paletteUploads++, (stats.bytesUploaded += palette.length);
      shown();
    },
    showRgba(pixels, w, h, first, end) {
      sized(w, h);
      renderer.rgba(pixels, w, h, first, end);
      stats.rgbaUploads++;
      stats.bytesUploaded += (end - first) * w * 4;
      shown();
    },
    // The text cursor, an element of its own over the canvas that blinks
    // by itself: a blink repaints two of the screen's 400 rows' worth, not
    // the canvas.
    cursor(row, col, rgb) {
      if (!cursorView) {
        cursorView = document.createElement('div');
        cursorView.id = 'cursor';
        cursorView.setAttribute('aria-hidden', 'true');
        canvas.after(cursorView);
      }
      cursorView.hidden = row < 0;
      if (row >= 0) {
        cursorView.style.left = `${(col * 100) / 80}%`;
        cursorView.style.top = `${((row * 16 + 14) * 100) / 400}%`;
        cursorView.style.background = `#${rgb.toString(16).padStart(6, '0')}`;
        stats.cursor = { row, col };
      }
      blink();
    },
    text(t, keyWaits) {
      stats.text = t;
      screenChanged(t, keyWaits);
    },
    setting(name) {
      if (name === 'VELMORA_DISPLAY') return 'browser';
      // Only Velmora's own: a page has no HOME or other host settings.
      if (!name.startsWith('VELMORA_')) return null;
      const v = params.get(name.slice('VELMORA_'.length).toLowerCase());
      if (v === null) return null;
      if (name !== 'VELMORA_INPUT') return v;
      // The setting names a file: the script's text goes into one.
      Module.FS.writeFile('/velmora-input.txt', v);
      return '/velmora-input.txt';
    },
    aid: aidButton,
    overlay,
    magnifier,
    paused(on) {
      const b = aidButtonNamed('pause');
      if (!b) return;
      b.firstChild.textContent = on ? 'Resume' : 'Pause';
      b.setAttribute('aria-pressed', String(on));
    },
    screenshot(name) {
      screenPicture().toBlob((b) => download(b, name), 'image/png');
    },
    record,
  };

  let rawExports = null;
  let lastWord = '';
  const copyToConsole = params.get('console') === '1';
  // The program's words about its settings, in the page's: the script is
  // the address's input=.
  const pageWords = (t) => t.replaceAll('/velmora-input.txt', "the page's input= script");
  const waits = ['velmora_page_wait', 'velmora_page_wait_input'];
  const Module = (window.Module = {
    velmoraPage: page,
    noInitialRun: suspend === 'jspi',
    locateFile: (file) => `${suspend}/${file}`,
    // What the program writes is the page's to show; the console gets a
    // copy only when the address asks for it (?console=1).
    print: (t) => copyToConsole && console.log(t),
    printErr: (t) => {
      if (copyToConsole) console.warn(t);
      lastWord = pageWords(t);
    },
    onExit: (code) => {
      stats.ended = code;
      document.body.dataset.ended = String(code);
      // A refused setting ends the program with status 2 and says why.
      statusView.textContent = code === 2 && lastWord ? lastWord
                                                      : 'The program has ended. Reload the page to start it again.';
    },
  });
  if (suspend === 'jspi') {
    // The waits suspend the WebAssembly stack; main runs as a promise.
    Module.instantiateWasm = (imports, done) => {
      for (const name of waits) imports.env[name] = new WebAssembly.Suspending(imports.env[name]);
      WebAssembly.instantiateStreaming(fetch(Module.locateFile(program + '.wasm')), imports).then((r) => {
        rawExports = r.instance.exports;
        done(r.instance, r.module);
      });
      return {};
    };
    Module.onRuntimeInitialized = () => {
      WebAssembly.promising(rawExports.main)(0, 0)
        .then((code) => Module._exit(code))
        .catch((e) => {
          if (!(e && e.name === 'ExitStatus') && stats.ended === null) throw e;
        });
    };
  }
  // A program's end is thrown through the stack as ExitStatus; it is no error.
  const isEnd = (e) => e && e.name === 'ExitStatus';
  window.addEventListener('error', (e) => isEnd(e.error) && e.preventDefault());
  window.addEventListener('unhandledrejection', (e) => isEnd(e.reason) && e.preventDefault());

  // The address is read whole before the program starts: a parameter that
  // is unknown, empty or given twice is said in one line, and the program
  // does not start.
  const settingNames = ['speed', 'input', 'timing', 'shots', 'snapshots', 'record', 'record_span', 'trace',
    'trace_span', 'trace_calls', 'shot_size', 'pause_at', 'launched_from'];
  const pageNames = ['suspend', 'gl', 'console'].concat(program === 'playground' ? ['line', 'circle', 'aaline', 'figure'] : []);
  function addressFault() {
    const seen = new Set();
    for (const [name, value] of params) {
      const shown = JSON.stringify(name).slice(1, -1);
      if (!settingNames.includes(name) && !pageNames.includes(name))
        return `The address has an unknown parameter ${shown}= (known: ${settingNames.concat(pageNames).join('=, ')}=).`;
      if (seen.has(name)) return `The address gives ${shown}= more than once.`;
      seen.add(name);
      if (value === '') return `The address's ${shown}= is empty.`;
    }
    return null;
  }
  const fault = addressFault();
  if (fault) {
    stats.refused = fault;
    document.body.dataset.refused = 'true';
    statusView.textContent = fault;
    return;
  }

  const script = document.createElement('script');
  script.src = Module.locateFile(program + '.js');
  document.body.appendChild(script);
})();
