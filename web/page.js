// The page around the compiled game: the loading page (the game's logo and a count of every
// byte the first frame needs), the Module it starts from, the sounds, the service worker for
// offline play, and the quiet defences of a full-screen game (no long-press menu, no pinch,
// no scrolling).
//
// Loading: index.html carries the first frame's files (meowclimb.js, .wasm, .data) with their
// addresses (each with its content hash, so an unchanged file keeps its address and the
// browser never fetches it again) and sizes. The page fetches all three at once, counting
// their bytes into the bar; the wasm is compiled as it streams, the data handed to the game's
// loader, the script run once it and the data are in.
//
// Sounds (sounds.json, written by scripts/web_pack.py): the codec is decided once, before any
// sound is fetched, by decoding a tiny Opus file the manifest carries: Ogg Opus where it
// decodes, MP3 elsewhere (Safari before iOS 18.4). A failed or cut download is fetched again,
// never taken for the codec's fault. Every sound is announced with its length before main()
// (Module._mc_web_expect_sound(name, count, rate)), so the game plays it silently and on
// time until its data comes; the effects are fetched right after the first frame (nothing is
// heard before the player's first touch anyway), then the music. A sound goes to the game as
// mono 16-bit samples in its memory through Module._mc_web_add_sound(name, samples, count,
// rate), which copies them.
// The audio unlock on the first touch is the game's own (its JS library resumes its
// AudioContext); this page does not touch audio output.
'use strict';

(function () {
  const BUILD = JSON.parse(document.getElementById('build').textContent || '{}');
  const FILES = BUILD.files || {};
  const SOUNDS_MANIFEST = BUILD.sounds || 'sounds.json';
  const SERVICE_WORKER = 'sw.js';
  const GAME_SCRIPT = 'meowclimb.js', GAME_WASM = 'meowclimb.wasm', GAME_DATA = 'meowclimb.data';
  const GAME_SOUNDS_FOLDER = '/assets/sounds';  // where the game looks for preloaded sounds
  const DECODE_RATE = 44100;      // the mixer's rate; decoding resamples to it
  const PARALLEL_FETCHES = 4;     // enough to fill a phone's link, few enough to keep order
  const MANIFEST_WAIT_MS = 8000;  // the longest the game's start waits for the sounds' list
  // A failed download is tried again after these waits (ms), then given up for this visit.
  const RETRY_WAITS = [300, 1000, 2500, 5000, 10000];

  const canvas = document.getElementById('screen');
  const loadingBar = document.querySelector('#bar > div');
  const progressText = document.getElementById('progress');
  const problem = document.getElementById('problem');

  // What the tests and the figures read: the codec chosen, the sounds handed over, and the
  // samples a sound of sounds.json decodes to in a given codec, as the game would get them.
  const page = window.meowclimbPage = {
    codec: null, soundsDelivered: 0, soundsFailed: [], firstFrame: null, sounds: null,
    retries: 0, bytesCounted: 0, bytesExpected: 0,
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

  // --- Loading -------------------------------------------------------------------------------

  const expected = Object.values(FILES).reduce((sum, f) => sum + (f.bytes || 0), 0);
  page.bytesExpected = expected;
  function counted(n) {
    page.bytesCounted += n;
    if (expected <= 0) return;
    const share = Math.min(1, page.bytesCounted / expected);
    loadingBar.style.width = `${(100 * share).toFixed(1)}%`;
    progressText.textContent = `Loading the game\u2026 ${Math.round(page.bytesCounted / 1000)} of ${Math.round(expected / 1000)} kB`;
  }
  const urlOf = (name) => (FILES[name] ? FILES[name].url : name);

  // A response whose body is counted into the bar as it arrives (what the browser decoded:
  // the files' own sizes, whatever the transfer's compression).
  function countedResponse(response) {
    if (!response.body || !response.body.getReader) return response;
    const reader = response.body.getReader();
    const stream = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) { controller.close(); return; }
        counted(value.length);
        controller.enqueue(value);
      },
      cancel(reason) { reader.cancel(reason); },
    });
    return new Response(stream, { status: response.status, headers: response.headers });
  }

  // fetch(url), tried again after a failure (no answer, or an HTTP error).
  async function fetchRetried(url) {
    for (let attempt = 0; ; attempt++) {
      try {
        const r = await fetch(url);
        if (r.ok) return r;
        throw new Error(`${url}: HTTP ${r.status}`);
      } catch (e) {
        if (attempt >= RETRY_WAITS.length) throw e;
        page.retries++;
        console.log(`${e.message || e}; trying again`);
        await new Promise((resolve) => setTimeout(resolve, RETRY_WAITS[attempt]));
      }
    }
  }
  // The bytes of url, tried again when the download fails or is cut.
  async function bytesRetried(url, count = false) {
    for (let attempt = 0; ; attempt++) {
      const r = await fetchRetried(url);
      try {
        return await (count ? countedResponse(r) : r).arrayBuffer();
      } catch (e) {
        if (attempt >= RETRY_WAITS.length) throw e;
        page.retries++;
        await new Promise((resolve) => setTimeout(resolve, RETRY_WAITS[attempt]));
      }
    }
  }

  // The three files of the first frame, all at once.
  const wasmResponse = fetchRetried(urlOf(GAME_WASM));
  const dataBytes = bytesRetried(urlOf(GAME_DATA), true);
  const scriptText = bytesRetried(urlOf(GAME_SCRIPT), true).then((b) => new TextDecoder().decode(b));
  // The sounds' list, and the codec decided from it.
  const manifestLoad = fetchRetried(SOUNDS_MANIFEST).then((r) => r.json()).then(async (manifest) => {
    page.codec = await codecOf(manifest);
    return manifest;
  }).catch((e) => {
    console.warn(`sounds: ${e.message || e}; the game plays without them`);
    return null;
  });
  let manifestReady;  // manifestLoad's outcome, kept as soon as it is there (before main() runs)
  manifestLoad.then((m) => { manifestReady = m; });

  window.Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    locateFile: (path) => urlOf(path),
    // The data file, fetched above: the game's loader asks for it by name.
    getPreloadedPackage: () => Module.dataPackage,
    instantiateWasm: (imports, receive) => {
      wasmResponse.then(async (r) => {
        // From the service worker's cache (a later visit) the wasm is there at once: compiled
        // from its own response, which lets the browser keep the compiled code for the next
        // start; on a first visit its bytes go through the bar.
        const cached = !!(navigator.serviceWorker && navigator.serviceWorker.controller);
        if (cached) counted(FILES[GAME_WASM] ? FILES[GAME_WASM].bytes : 0);
        const counting = cached ? r : countedResponse(r);
        let result;
        try {
          result = await WebAssembly.instantiateStreaming(counting, imports);
        } catch (e) {
          // A server that sends the wasm with another type: compiled from its bytes instead.
          console.log(`wasm: streaming compile failed (${e.message || e}); compiling from the bytes`);
          result = await WebAssembly.instantiate(await bytesRetried(urlOf(GAME_WASM)), imports);
        }
        performance.mark('mc-wasm-compiled');
        receive(result.instance, result.module);
      }).catch((e) => showProblem(`Meow Climb could not be loaded (${e.message || e}). Check the connection and reload.`));
      return {};
    },
    preRun: [() => {
      // Every sound comes from this page, none from the preloaded files: the game's sounds
      // folder is there, empty, so that the game lists it without complaint.
      if (Module.FS && !Module.FS.analyzePath(GAME_SOUNDS_FOLDER).exists) {
        Module.FS.mkdirTree ? Module.FS.mkdirTree(GAME_SOUNDS_FOLDER)
                            : Module.FS.createPath('/', GAME_SOUNDS_FOLDER.slice(1), true, true);
      }
      // main() waits for the sounds' list (a few kB, fetched first), so that every sound is
      // announced before the game starts; on a stalled link, not for ever.
      if (typeof Module.addRunDependency !== 'function') return;
      Module.addRunDependency('sounds list');
      let held = true;
      const release = () => {
        if (held) Module.removeRunDependency('sounds list');
        held = false;
      };
      manifestLoad.finally(release);
      setTimeout(release, MANIFEST_WAIT_MS);
    }],
    onRuntimeInitialized: () => {
      performance.mark('mc-runtime');
      const announce = (manifest) => {
        if (manifest && gameTakesSounds()) expectSounds(manifest.sounds);
      };
      if (manifestReady !== undefined) announce(manifestReady); else manifestLoad.then(announce);
      waitForFirstFrame().then(() => {
        page.firstFrame = performance.now();
        document.getElementById('loading').classList.add('done');
        page.sounds = manifestLoad.then(deliverSounds);
      });
    },
    onAbort: (what) => showProblem(`Meow Climb stopped: ${what}`),
  };

  if (typeof WebAssembly !== 'object') {
    showProblem('This browser cannot run Meow Climb (it has no WebAssembly).');
  } else {
    Promise.all([scriptText, dataBytes]).then(([text, data]) => {
      performance.mark('mc-script-and-data');
      Module.dataPackage = data;
      const game = document.createElement('script');
      game.textContent = `${text}\n//# sourceURL=${GAME_SCRIPT}`;
      document.body.appendChild(game);
    }).catch(() => showProblem('Meow Climb could not be loaded. Check the connection and reload.'));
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
    return bytesRetried(url);
  }

  // Plays this browser Opus? Decided once, from the manifest's tiny Opus file: a sound that
  // fails later to download is fetched again, in the same codec.
  async function codecOf(manifest) {
    if (!manifest.opus_probe) return 'opus';
    try {
      const bytes = Uint8Array.from(atob(manifest.opus_probe), (c) => c.charCodeAt(0));
      await decode(decodingContext(), bytes.buffer);
      return 'opus';
    } catch (e) {
      console.log(`sounds: this browser decodes no Ogg Opus (${e.message || e}); using MP3`);
      return 'mp3';
    }
  }

  // Fetches and decodes one sound in the page's codec; null (logged) when it cannot be had.
  async function loadSound(context, sound, lead) {
    const codec = page.codec || 'opus';
    try {
      const buffer = await decode(context, await fetchBytes(sound[codec]));
      return { samples: fitted(buffer, sound, codec === 'mp3' ? lead : 0), url: sound[codec] };
    } catch (e) {
      console.warn(`sound ${sound.name}: could not be had (${e.message || e})`);
      return null;
    }
  }

  function decodingContext() {
    const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    if (!Offline) throw new Error('this browser cannot decode audio');
    return new Offline(1, 1, DECODE_RATE);
  }

  // Fetches and decodes sounds in order, a few at a time. Gives [{sound, samples, url}] of
  // those that decoded, in the same order, and hands each to `each` as soon as it is decoded.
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
    let next = 0;
    const worker = async () => { while (next < sounds.length) await one(next++); };
    await Promise.all(Array.from({ length: PARALLEL_FETCHES }, worker));
    return loaded.filter((l) => l !== null);
  }

  // After the first frame: the effects, then the music; then the service worker is told what
  // to keep (the first frame's files and the sounds in the one codec fetched).
  async function deliverSounds(manifest) {
    if (manifest === null || !gameTakesSounds()) return 0;
    const context = decodingContext();
    const give = (s) => {
      addSound(s.sound.name, s.samples, context.sampleRate);
      page.soundsDelivered++;
    };
    const effects = await loadAll(context, manifest.sounds.filter((s) => s.first), manifest.mp3_lead, give);
    const music = await loadAll(context, manifest.sounds.filter((s) => !s.first), manifest.mp3_lead, give);
    keepForOffline([...Object.values(FILES).map((f) => f.url), SOUNDS_MANIFEST,
                    ...[...effects, ...music].map((s) => s.url)]);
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
