// The page around the compiled game: the Module it starts from, the loading bar, the sounds,
// the service worker for offline play, and the quiet defences of a full-screen game (no
// long-press menu, no pinch, no scrolling).
//
// Sounds (sounds.json, written by scripts/web_pack.py): the short effects are fetched and
// decoded beside the wasm and handed over before main() runs; the long music tracks are
// fetched only once the first frame is up, so they never hold the game up. A sound goes to
// the game as mono 16-bit samples in its memory through
// Module._mc_web_add_sound(name, samples, count, rate), which copies them; the later sounds
// are announced with their lengths before main() (Module._mc_web_expect_sound(name, count,
// rate)), so that the game plays them silently and on time until their data comes.
// The audio unlock on the first touch is the game's own (its JS library resumes its
// AudioContext); this page does not touch audio output.
'use strict';

(function () {
  const SOUNDS_MANIFEST = 'sounds.json';
  const SERVICE_WORKER = 'sw.js';
  const GAME_SCRIPT = 'meowclimb.js';
  const GAME_SOUNDS_FOLDER = '/assets/sounds';  // where the game looks for preloaded sounds
  const DECODE_RATE = 44100;      // the mixer's rate; decoding resamples to it
  const PARALLEL_FETCHES = 4;     // enough to fill a phone's link, few enough to keep order
  const EFFECTS_WAIT_MS = 8000;   // the longest the game's start waits for the effects
  // Codecs in the order they are tried. Safari before iOS 18.4 decodes no Ogg: it gets MP3.
  const CODECS = ['opus', 'mp3'];

  const canvas = document.getElementById('screen');
  const loadingBar = document.querySelector('#loading > div');
  const problem = document.getElementById('problem');

  // What the tests and the figures read: the codec chosen, the sounds handed over, and the
  // samples a sound of sounds.json decodes to in a given codec, as the game would get them.
  const page = window.meowclimbPage = {
    codec: null, soundsDelivered: 0, soundsFailed: [], firstFrame: null, sounds: null,
    decodedSamples: async (sound, codec, lead) => {
      const buffer = await decode(decodingContext(), await fetchBytes(sound[codec]));
      return fitted(buffer, sound, codec === 'mp3' ? lead : 0);
    },
  };

  function showProblem(text) {
    problem.textContent = text;
    problem.style.display = 'block';
    document.getElementById('loading').classList.add('done');
  }

  // --- The screen ------------------------------------------------------------------------------

  for (const type of ['contextmenu', 'selectstart', 'dragstart', 'gesturestart', 'dblclick']) {
    document.addEventListener(type, (e) => e.preventDefault());
  }
  // Two-finger pinches that some browsers still zoom with despite the viewport's settings.
  document.addEventListener('touchmove', (e) => { if (e.touches.length > 1) e.preventDefault(); },
                            { passive: false });

  // --- The game's module -----------------------------------------------------------------------

  // The effects, decoded while the wasm downloads; null when sounds cannot be had here.
  const effectsLoad = fetchJson(SOUNDS_MANIFEST).then(async (manifest) => {
    const context = decodingContext();
    const effects = manifest.sounds.filter((s) => s.first);
    return { manifest, context, effects: await loadAll(context, effects, manifest.mp3_lead) };
  }).catch((e) => {
    console.warn(`sounds: ${e.message}; the game plays without them`);
    return null;
  });
  let effectsReady;  // effectsLoad's outcome, kept as soon as it is there (before main() runs)
  effectsLoad.then((loaded) => { effectsReady = loaded; });

  window.Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // Emscripten's download progress: "Downloading data... (done/total)", then "" when done.
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) loadingBar.style.width = `${(100 * m[1]) / m[2]}%`;
    },
    preRun: [() => {
      // Every sound comes from this page, none from the preloaded files: the game's sounds
      // folder is there, empty, so that the game lists it without complaint.
      if (Module.FS && !Module.FS.analyzePath(GAME_SOUNDS_FOLDER).exists) {
        Module.FS.mkdirTree ? Module.FS.mkdirTree(GAME_SOUNDS_FOLDER)
                            : Module.FS.createPath('/', GAME_SOUNDS_FOLDER.slice(1), true, true);
      }
      // main() waits for the effects (150 kB, fetched beside the wasm), but not for ever: on a
      // stalled link the game starts silent and the effects follow when they come.
      if (typeof Module.addRunDependency !== 'function') return;
      Module.addRunDependency('sound effects');
      let held = true;
      const release = () => {
        if (held) Module.removeRunDependency('sound effects');
        held = false;
      };
      effectsLoad.finally(release);
      setTimeout(release, EFFECTS_WAIT_MS);
    }],
    onRuntimeInitialized: () => {
      // main() waited for the effects, so they are here and go in before it runs.
      const handOver = (loaded) => {
        if (!loaded || !gameTakesSounds()) return;
        for (const s of loaded.effects) addSound(s.sound.name, s.samples, loaded.context.sampleRate);
        expectSounds(loaded.manifest.sounds.filter((s) => !s.first));
      };
      if (effectsReady !== undefined) handOver(effectsReady); else effectsLoad.then(handOver);
      waitForFirstFrame().then(() => {
        page.firstFrame = performance.now();
        document.getElementById('loading').classList.add('done');
        page.sounds = effectsLoad.then(deliverLater);
      });
    },
    onAbort: (what) => showProblem(`Meow Climb stopped: ${what}`),
  };

  if (typeof WebAssembly !== 'object') {
    showProblem('This browser cannot run Meow Climb (it has no WebAssembly).');
  } else {
    const game = document.createElement('script');
    game.src = GAME_SCRIPT;
    game.async = true;
    game.onerror = () => showProblem('Meow Climb could not be loaded. Check the connection and reload.');
    document.body.appendChild(game);
  }

  async function fetchJson(url) {
    const r = await fetch(url);
    if (!r.ok) throw new Error(`${url}: HTTP ${r.status}`);
    return r.json();
  }

  function gameTakesSounds() {
    if (typeof Module._mc_web_add_sound === 'function') return true;
    console.warn('sounds: the game takes no sounds (no mc_web_add_sound)');
    return false;
  }

  function expectSounds(sounds) {
    if (typeof Module._mc_web_expect_sound !== 'function') return;
    for (const s of sounds) withName(s.name, (ptr) => Module._mc_web_expect_sound(ptr, s.samples, s.rate));
  }

  // The game counts the frames it has run; the first drawn one is frame 1.
  function waitForFirstFrame() {
    return new Promise((resolve) => {
      const check = () => {
        const frames = typeof Module._mc_test_frame === 'function' ? Module._mc_test_frame() : 1;
        if (frames > 0) resolve(); else requestAnimationFrame(check);
      };
      requestAnimationFrame(check);
    });
  }

  // --- Sounds ----------------------------------------------------------------------------------

  function decode(context, bytes) {
    // Older Safari knows only the callback form; newer browsers return a promise as well.
    return new Promise((resolve, reject) => {
      const p = context.decodeAudioData(bytes, resolve, reject);
      if (p && typeof p.then === 'function') p.then(resolve, reject);
    });
  }

  // The decoded samples cut to the sound's true length: a decoder that ignores the MP3's LAME
  // tag puts the encoder's delay in front, and both codecs pad the end to whole frames.
  function fitted(buffer, sound, lead) {
    const data = buffer.getChannelData(0);
    const count = Math.round((sound.samples * buffer.sampleRate) / sound.rate);
    const skip = data.length - count >= lead ? lead : 0;
    const out = new Float32Array(count);  // a decoder one sample short leaves a zero at the end
    out.set(data.subarray(skip, skip + count));
    return out;
  }

  function heap(kind) {
    return kind === 'u8' ? Module.HEAPU8 : Module.HEAP16;
  }

  function withName(name, use) {
    const bytes = new TextEncoder().encode(`${name}\0`);
    const ptr = Module._malloc(bytes.length);
    heap('u8').set(bytes, ptr);
    try { return use(ptr); } finally { Module._free(ptr); }
  }

  // The game keeps 16-bit samples: converted here, so the heap holds half the bytes of floats
  // while a track goes across (clamped, then truncated towards zero like a C cast).
  function addSound(name, samples, rate) {
    const pcm = new Int16Array(samples.length);
    for (let i = 0; i < samples.length; i++) pcm[i] = Math.max(-1, Math.min(1, samples[i])) * 32767;
    const ptr = Module._malloc(pcm.length * 2);
    heap('i16').set(pcm, ptr >> 1);
    try {
      withName(name, (namePtr) => Module._mc_web_add_sound(namePtr, ptr, pcm.length, rate));
    } finally {
      Module._free(ptr);
    }
  }

  async function fetchBytes(url) {
    const r = await fetch(url);
    if (!r.ok) throw new Error(`${url}: HTTP ${r.status}`);
    return r.arrayBuffer();
  }

  // Decodes one sound in the codec chosen so far; the first sound that Opus fails on moves
  // this sound and every later one to MP3.
  async function loadSound(context, sound, lead) {
    for (let i = Math.max(0, CODECS.indexOf(page.codec)); i < CODECS.length; i++) {
      const codec = CODECS[i];
      try {
        const buffer = await decode(context, await fetchBytes(sound[codec]));
        if (page.codec === null || CODECS.indexOf(page.codec) < i) page.codec = codec;
        return { samples: fitted(buffer, sound, codec === 'mp3' ? lead : 0), url: sound[codec] };
      } catch (e) {
        console.log(`sound ${sound.name}: ${codec} not usable here (${e.message || e})`);
      }
    }
    return null;
  }

  function decodingContext() {
    const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    if (!Offline) throw new Error('this browser cannot decode audio');
    return new Offline(1, 1, DECODE_RATE);
  }

  // Fetches and decodes sounds in order, a few at a time; the first one alone, as it settles
  // the codec. Gives [{sound, samples, url}] of those that decoded, in the same order, and
  // hands each to `each` as soon as it is decoded.
  async function loadAll(context, sounds, lead, each = () => {}) {
    const loaded = new Array(sounds.length).fill(null);
    const one = async (i) => {
      const got = await loadSound(context, sounds[i], lead);
      if (got === null) {
        page.soundsFailed.push(sounds[i].name);
        return;
      }
      loaded[i] = { sound: sounds[i], ...got };
      each(loaded[i]);
    };
    if (sounds.length > 0) await one(0);
    let next = 1;
    const worker = async () => { while (next < sounds.length) await one(next++); };
    await Promise.all(Array.from({ length: PARALLEL_FETCHES }, worker));
    return loaded.filter((l) => l !== null);
  }

  // After the first frame: the music, then the service worker is told what to keep.
  async function deliverLater(loaded) {
    if (loaded === null || !gameTakesSounds()) return 0;
    page.soundsDelivered = loaded.effects.length;
    const later = loaded.manifest.sounds.filter((s) => !s.first);
    const music = await loadAll(loaded.context, later, loaded.manifest.mp3_lead, (s) => {
      addSound(s.sound.name, s.samples, loaded.context.sampleRate);
      page.soundsDelivered++;
    });
    keepForOffline([...loaded.effects, ...music].map((s) => s.url));
    return page.soundsDelivered;
  }

  // --- Offline play ----------------------------------------------------------------------------

  // The service worker keeps the page, the game and its data from its first install; the sounds
  // are fetched in one codec only, chosen here, so the page hands it their addresses to keep.
  function keepForOffline(urls) {
    if (!navigator.serviceWorker) return;
    navigator.serviceWorker.ready.then((reg) => {
      if (reg.active) reg.active.postMessage({ keep: urls });
    });
  }

  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register(SERVICE_WORKER).catch((e) => {
      console.log(`offline play is off: ${e.message}`);
    });
  }
})();
