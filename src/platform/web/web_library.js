// The browser's side of the web backend (linked with --js-library): the canvas and its place
// on the page, the backdrop beside a portrait column, pointer and
// key input, the back action, WebAudio, the saves in IndexedDB, the share sheet, the URL
// opener and the page's address flags. The C++ side (web_backend.cpp, web_main.cpp) calls
// these; they call back into it only through the exported mc_web_* functions.

var LibraryMeowClimbWeb = {
  $MC__deps: ['malloc', 'free'],
  $MC: {
    // Input event types, as InputEvent::Type and the key codes of web_backend.cpp.
    TOUCH_DOWN: 0, TOUCH_MOVE: 1, TOUCH_UP: 2, KEY_DOWN: 3, KEY_UP: 4,
    // KeyboardEvent.key -> the game's key (Key in platform/input.h, as web_backend.cpp maps).
    KEYS: {'Backspace': 0, 'Escape': 0, 'ArrowRight': 1, ' ': 2, 'ArrowUp': 3},
    // Audio queued beyond this is dropped, as on the desktop, so sound never lags the game.
    MAX_QUEUED_SECONDS: 0.15,
    LEAD_SECONDS: 0.05,
    RATE: 44100,  // the mixer's (Audio::kRate)
    AUDIO_BUFFER_FRAMES: 1024,
    SAVE_LOCK_NAME: 'meowclimb-saves',
    REOPEN_WAIT_MS: 300,  // a closed database is opened again this much later
    HTTP_TIMEOUT_MS: 10000,  // a request to the game's service unanswered this long has failed
    // A JSON answer reaches the game as fields by path ("entries.0.name"), so deep and so many
    // at most (as the desktop's client flattens them).
    HTTP_MAX_DEPTH: 4,
    HTTP_MAX_FIELDS: 2000,
    HTTP_MAX_ANSWER_BYTES: 2 << 20,

    canvas: null,
    ctx2d: null,
    frameData: null,
    backdropCanvas: null,
    backdropCtx: null,
    backdropData: null,
    placed: '',
    pointerId: null,   // the finger (or mouse button) the game follows; others are ignored
    audio: null,       // {ctx, send(Float32Array) once the output node is ready, queuedUntil}
    backGuarded: false,
    askedPersistence: false,

    screen: function() {
      if (!MC.canvas) {
        MC.canvas = Module['canvas'] || document.getElementById('screen');
        MC.ctx2d = MC.canvas.getContext('2d', {alpha: false});
      }
      return MC.canvas;
    },
    // The box the game is shown in (the canvas's parent, or the page), and the canvas under
    // the game's column when that box is wider than it (made here when the page has none).
    stage: function() {
      return MC.screen().parentElement || document.body;
    },
    backdrop: function() {
      if (!MC.backdropCanvas) {
        var b = document.getElementById('backdrop');
        if (!b) {
          b = document.createElement('canvas');
          b.id = 'backdrop';
          MC.stage().insertBefore(b, MC.screen());
        }
        MC.backdropCanvas = b;
        MC.backdropCtx = b.getContext('2d', {alpha: false});
      }
      return MC.backdropCanvas;
    },

    // Puts w x h RGBA pixels from the wasm heap on canvas c at its own size (resized to it
    // when it differs); gives the ImageData kept for the next time.
    putRgba: function(c, ctx, data, ptr, w, h) {
      if (c.width !== w || c.height !== h || !data) {
        c.width = w;
        c.height = h;
        data = ctx.createImageData(w, h);
      }
      data.data.set(HEAPU8.subarray(ptr, ptr + w * h * 4));
      ctx.putImageData(data, 0, 0);
      return data;
    },

    // Where a pointer is, as a share (0..1) of the canvas's box.
    whereOnCanvas: function(e) {
      var r = MC.canvas.getBoundingClientRect();
      return [(e.clientX - r.left) / Math.max(r.width, 1), (e.clientY - r.top) / Math.max(r.height, 1)];
    },
    input: function(type, key, fx, fy) { Module['_mc_web_input'](type, key, fx, fy); },

    pointer: function(type, e) {
      if (type !== MC.TOUCH_MOVE) MC.activated();
      if (type === MC.TOUCH_DOWN) {
        if (MC.pointerId !== null) return;  // a second finger: a phone's game follows the first
        if (e.pointerType === 'mouse' && e.button !== 0) return;
        MC.pointerId = e.pointerId;
        try { MC.canvas.setPointerCapture(e.pointerId); } catch (err) {}
      } else if (e.pointerId !== MC.pointerId) {
        return;
      }
      if (type === MC.TOUCH_UP) MC.pointerId = null;
      var s = MC.whereOnCanvas(e);
      MC.input(type, 0, s[0], s[1]);
      e.preventDefault();
    },

    key: function(type, e) {
      if (type === MC.KEY_DOWN) MC.activated();
      if (!(e.key in MC.KEYS)) return;
      e.preventDefault();  // Backspace must not leave the page, Space must not scroll it
      if (e.repeat) return;
      MC.input(type, MC.KEYS[e.key], 0, 0);
    },

    // Browsers start sound only from a user's touch or key (a touch counts once it ends, so
    // both ends of it try). The first one also puts the back guard into the history: a
    // browser skips history entries a page added before the user did anything.
    activated: function() {
      MC.guardBack();
      if (!MC.askedPersistence && navigator.storage && navigator.storage.persist) {
        // Saves in storage the browser may clear under pressure are not saves: ask it to
        // keep them (most browsers decide without asking the player).
        MC.askedPersistence = true;
        navigator.storage.persist().catch(function() {});
      }
      if (!MC.audio) MC.openAudio();
      var a = MC.audio;
      if (a && a.ctx.state === 'suspended' && !a.suspendedHidden) {
        // The game's sound from this frame on is queued while the browser starts the
        // speaker: the click of the very touch that unlocks it is heard.
        a.unlocking = true;
        a.ctx.resume().then(function() { a.unlocking = false; }, function() { a.unlocking = false; });
      }
    },

    // The output is made when the game starts (suspended: browsers start sound only from a
    // touch), so that the first touch has only to resume it. What a web player hears first
    // is then that touch's own click, and the run's music from where it is: the maker's
    // jingle plays during the splash, before any touch, and stays unheard.
    openAudio: function() {
      if (MC.audio) return;
      var AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      var ctx;
      try { ctx = new AC({sampleRate: MC.RATE}); } catch (err) { ctx = new AC(); }
      MC.audio = {ctx: ctx, send: null, queuedUntil: 0};
      if (ctx.audioWorklet && window.Blob && window.URL) {
        var code = 'class McOut extends AudioWorkletProcessor {' +
          'constructor() { super(); this.q = []; this.cur = null; this.pos = 0; this.phase = 0;' +
          ' this.step = ' + MC.RATE + ' / sampleRate; this.port.onmessage = (e) => this.q.push(e.data); }' +
          'process(inputs, outputs) { const out = outputs[0][0];' +
          ' for (let i = 0; i < out.length; ++i) {' +
          '  if (!this.cur || this.pos >= this.cur.length) { this.cur = this.q.shift() || null; this.pos = 0;' +
          '   if (!this.cur) { out.fill(0, i); break; } }' +
          '  out[i] = this.cur[this.pos]; this.phase += this.step;' +
          '  while (this.phase >= 1) { this.phase -= 1; this.pos++; } }' +
          ' return true; } }' +
          'registerProcessor("mc-out", McOut);';
        var url = URL.createObjectURL(new Blob([code], {type: 'application/javascript'}));
        ctx.audioWorklet.addModule(url).then(function() {
          var node = new AudioWorkletNode(ctx, 'mc-out', {numberOfInputs: 0, outputChannelCount: [1]});
          node.connect(ctx.destination);
          MC.audio.send = function(samples) { node.port.postMessage(samples, [samples.buffer]); };
        }).catch(function(err) {
          console.warn('audio: no AudioWorklet (' + err + '); using a ScriptProcessorNode');
          MC.scriptProcessor(ctx);
        });
      } else {
        MC.scriptProcessor(ctx);
      }
    },

    // The older way to feed the speaker, for browsers (or insecure pages) without worklets.
    scriptProcessor: function(ctx) {
      var ring = new Float32Array(1 << 15), read = 0, write = 0, phase = 0, n = ring.length;
      var step = MC.RATE / ctx.sampleRate;
      var node = ctx.createScriptProcessor(MC.AUDIO_BUFFER_FRAMES, 0, 1);
      node.onaudioprocess = function(ev) {
        var out = ev.outputBuffer.getChannelData(0);
        for (var i = 0; i < out.length; ++i) {
          if (read === write) { out[i] = 0; continue; }
          out[i] = ring[read];
          phase += step;
          while (phase >= 1 && read !== write) { phase -= 1; read = (read + 1) % n; }
        }
      };
      node.connect(ctx.destination);
      MC.audio.send = function(samples) {
        for (var i = 0; i < samples.length && (write + 1) % n !== read; ++i) {
          ring[write] = samples[i];
          write = (write + 1) % n;
        }
      };
    },

    // The saves' database connection as emscripten's IDBFS caches it, forgotten so that the
    // next use opens the database afresh.
    forgetSavesDb: function(path) {
      var db = IDBFS.dbs[path];
      delete IDBFS.dbs[path];
      if (db) { try { db.close(); } catch (err) {} }
    },

    // A connection the browser closes under the game (the site's data cleared) is forgotten,
    // and the game writes every save again into the database that then opens.
    watchSavesDb: function(path, db) {
      if (db.mcWatched) return;
      db.mcWatched = true;
      db.onclose = function() {
        console.warn('saves: the browser closed the database; opening it again');
        if (IDBFS.dbs[path] === db) delete IDBFS.dbs[path];
        Module['_mc_web_saves_lost']();
      };
    },

    // Writes what differs between the folder (`local`) and IndexedDB (`remote`) in one
    // transaction, aborted as a whole at the first write that fails; done(err) once.
    storeChanges: function(path, local, remote, done) {
      var create = [], remove = [];
      Object.keys(local.entries).forEach(function(key) {
        var there = remote.entries[key];
        if (!there || local.entries[key]['timestamp'].getTime() !== there['timestamp'].getTime()) create.push(key);
      });
      Object.keys(remote.entries).forEach(function(key) { if (!local.entries[key]) remove.push(key); });
      if (create.length === 0 && remove.length === 0) return done(null);
      var tx;
      try {
        tx = remote.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      } catch (err) {
        MC.forgetSavesDb(path);
        return done(err);
      }
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      var failure = null;
      var fail = function(err) {
        if (failure) return;
        failure = err || new Error('a write failed');
        try { tx.abort(); } catch (e) {}
      };
      tx.oncomplete = function() { done(failure); };
      tx.onabort = function() { done(failure || tx.error || new Error('the transaction was aborted')); };
      var watch = function(req) {
        req.onerror = function(e) {
          e.preventDefault();  // the abort below is ours to make, and says why
          fail(req.error);
        };
      };
      // Folders before the files in them; removals of files before their folders.
      create.sort().forEach(function(key) {
        if (failure) return;
        IDBFS.loadLocalEntry(key, function(err, entry) {
          if (err) return fail(err);
          try { watch(store.put(entry, key)); } catch (e) { fail(e); }
        });
      });
      remove.sort().reverse().forEach(function(key) {
        if (failure) return;
        try { watch(store.delete(key)); } catch (e) { fail(e); }
      });
    },

    // A new C string in the wasm heap (the caller frees it).
    cString: function(text) {
      var n = lengthBytesUTF8(text) + 1, p = _malloc(n);
      stringToUTF8(text, p, n);
      return p;
    },

    // Hands request `id`'s answer to the game: its JSON fields one by one, then the status
    // and the bytes (status 0: no answer).
    httpAnswer: function(id, status, bytes) {
      var count = 0;
      var field = function(path, value, depth) {
        if (count >= MC.HTTP_MAX_FIELDS) return;
        if (typeof value === 'string' || typeof value === 'number' || typeof value === 'boolean') {
          count++;
          var k = MC.cString(path), t = MC.cString(typeof value === 'string' ? value : '');
          var isNumber = typeof value !== 'string';
          Module['_mc_web_http_field'](id, k, isNumber ? 1 : 0, isNumber ? Number(value) : 0, t);
          _free(k);
          _free(t);
        }
        if (depth >= MC.HTTP_MAX_DEPTH || !value || typeof value !== 'object') return;
        var prefix = path ? path + '.' : '';
        Object.keys(value).forEach(function(key) { field(prefix + key, value[key], depth + 1); });
      };
      if (status && bytes.length && bytes[0] === 0x7b) {  // '{': a JSON object, or nothing
        var parsed = null;
        try { parsed = JSON.parse(new TextDecoder().decode(bytes)); } catch (err) {}
        if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) field('', parsed, 0);
      }
      var p = _malloc(Math.max(1, bytes.length));
      HEAPU8.set(bytes, p);
      Module['_mc_web_http_answer'](id, status, p, bytes.length);
      _free(p);
    },

    guardBack: function() {
      if (MC.backGuarded || !window.history || !history.pushState) return;
      MC.backGuarded = true;
      history.pushState({meowclimb: 1}, '');
      window.addEventListener('popstate', function() {
        MC.input(MC.KEY_DOWN, 0, 0, 0);
        MC.input(MC.KEY_UP, 0, 0, 0);
        history.pushState({meowclimb: 1}, '');
      });
    },
  },

  // The stage's size in device pixels (its box times the device's pixel ratio): the window
  // the game is shown in.
  mc_js_stage_size__deps: ['$MC'],
  mc_js_stage_size: function(wPtr, hPtr) {
    var r = MC.stage().getBoundingClientRect(), dpr = window.devicePixelRatio || 1;
    HEAP32[wPtr >> 2] = Math.max(1, Math.round(r.width * dpr));
    HEAP32[hPtr >> 2] = Math.max(1, Math.round(r.height * dpr));
  },

  // Lays the canvas's box over (x, y, w, h) device pixels of the stage; `backdrop` shows the
  // backdrop canvas beneath it (a stage wider than the game's column).
  mc_js_place__deps: ['$MC'],
  mc_js_place: function(x, y, w, h, backdrop) {
    var dpr = window.devicePixelRatio || 1, key = [x, y, w, h, backdrop, dpr].join(' ');
    if (MC.placed === key) return;
    MC.placed = key;
    var st = MC.screen().style;
    st.left = (x / dpr) + 'px';
    st.top = (y / dpr) + 'px';
    st.width = (w / dpr) + 'px';
    st.height = (h / dpr) + 'px';
    MC.backdrop().style.display = backdrop ? 'block' : 'none';
  },

  // The canvas holds the RGBA frame image of fw x fh at its own size; the page's CSS scales
  // it up without smoothing, so the browser's compositor does the scaling.
  mc_js_present__deps: ['$MC'],
  mc_js_present: function(ptr, fw, fh) {
    MC.screen();
    MC.frameData = MC.putRgba(MC.canvas, MC.ctx2d, MC.frameData, ptr, fw, fh);
  },

  // The backdrop canvas holds the dimmed RGBA image of bw x bh; the CSS stretches it,
  // smoothly, over the stage.
  mc_js_backdrop__deps: ['$MC'],
  mc_js_backdrop: function(ptr, bw, bh) {
    var c = MC.backdrop();
    MC.backdropData = MC.putRgba(c, MC.backdropCtx, MC.backdropData, ptr, bw, bh);
  },

  mc_js_listen__deps: ['$MC'],
  mc_js_listen: function() {
    var c = MC.screen();
    if (window.PointerEvent) {
      c.addEventListener('pointerdown', function(e) { MC.pointer(MC.TOUCH_DOWN, e); });
      c.addEventListener('pointermove', function(e) { MC.pointer(MC.TOUCH_MOVE, e); });
      c.addEventListener('pointerup', function(e) { MC.pointer(MC.TOUCH_UP, e); });
      c.addEventListener('pointercancel', function(e) { MC.pointer(MC.TOUCH_UP, e); });
    } else {  // browsers before pointer events (Safari before 13): touches
      var touch = function(type) {
        return function(e) {
          var t = e.changedTouches[0];
          for (var i = 0; i < e.changedTouches.length; ++i) {
            if (e.changedTouches[i].identifier === MC.pointerId) t = e.changedTouches[i];
          }
          MC.pointer(type, {pointerId: t.identifier, pointerType: 'touch', button: 0,
                            clientX: t.clientX, clientY: t.clientY, preventDefault: function() { e.preventDefault(); }});
        };
      };
      c.addEventListener('touchstart', touch(MC.TOUCH_DOWN), {passive: false});
      c.addEventListener('touchmove', touch(MC.TOUCH_MOVE), {passive: false});
      c.addEventListener('touchend', touch(MC.TOUCH_UP), {passive: false});
      c.addEventListener('touchcancel', touch(MC.TOUCH_UP), {passive: false});
    }
    c.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    window.addEventListener('keydown', function(e) { MC.key(MC.KEY_DOWN, e); });
    window.addEventListener('keyup', function(e) { MC.key(MC.KEY_UP, e); });
    // The browser's back action is the game's back key: a guard entry in the history takes
    // it, and is put back each time (from the first touch or key on, see activated).
    // A hidden page may be killed without warning: write the saves out now.
    // Hidden, the sound stops at the source: a suspended AudioContext lets the phone's audio
    // hardware sleep. Back, it resumes (the page was allowed sound before) and the game is
    // told, so that a run in play waits for the player's tap.
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'hidden') {
        Module['_mc_web_flush_saves']();
        if (MC.audio && MC.audio.ctx.state === 'running') {
          MC.audio.ctx.suspend();
          MC.audio.suspendedHidden = true;
        }
      } else {
        if (MC.audio && MC.audio.suspendedHidden) {
          MC.audio.suspendedHidden = false;
          MC.audio.ctx.resume();
        }
        Module['_mc_web_page_shown']();
      }
    });
    window.addEventListener('pagehide', function() { Module['_mc_web_flush_saves'](); });
    MC.openAudio();
    // For the tests: the speaker's state ('none' before there is one).
    Module['mcAudioState'] = function() { return MC.audio ? MC.audio.ctx.state : 'none'; };
  },

  // Queues `count` mono samples at 44.1 kHz (-1..1) for the speaker; nothing before the
  // first touch unlocks the sound (from that touch's frame on, while the speaker starts).
  mc_js_audio_push__deps: ['$MC'],
  mc_js_audio_push: function(ptr, count) {
    var a = MC.audio;
    if (!a || !a.send || (a.ctx.state !== 'running' && !a.unlocking)) return;
    var now = a.ctx.currentTime;
    if (a.queuedUntil - now > MC.MAX_QUEUED_SECONDS) return;
    if (a.queuedUntil < now) {
      // Run dry (the start, or a late frame): lead with silence so that the next frames'
      // sound arrives before the speaker needs it.
      a.send(new Float32Array(Math.round(MC.LEAD_SECONDS * MC.RATE)));
      a.queuedUntil = now + MC.LEAD_SECONDS;
    }
    a.queuedUntil += count / MC.RATE;
    a.send(HEAPF32.slice(ptr >> 2, (ptr >> 2) + count));
  },

  // Mounts IndexedDB at `path` and reads it into the file system; then calls
  // mc_web_saves_loaded(ok, owner). `owner` is 0 when another tab of the game holds the
  // saves (Web Locks), so that this one saves nothing; such a tab waits for the lock, and
  // once the other tab has gone it reads IndexedDB afresh and calls
  // mc_web_saves_taken_over(ok): it keeps the saves from then on.
  mc_js_saves_mount__deps: ['$MC', '$IDBFS'],
  mc_js_saves_mount: function(pathPtr) {
    var path = UTF8ToString(pathPtr);
    var mount = function(owner) {
      var done = function(ok) { Module['_mc_web_saves_loaded'](ok ? 1 : 0, owner ? 1 : 0); };
      try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
      } catch (err) {
        console.warn('saves: IndexedDB cannot be used: ' + err);
        return done(false);
      }
      FS.syncfs(true, function(err) {
        if (err) {
          console.warn('saves: could not be read from IndexedDB: ' + err);
          return done(false);
        }
        done(true);
      });
    };
    var takeOver = function() {
      MC.forgetSavesDb(path);  // the other tab's writes are read through a fresh connection
      FS.syncfs(true, function(err) {
        if (err) console.warn('saves: could not be read again from IndexedDB: ' + err);
        Module['_mc_web_saves_taken_over'](err ? 0 : 1);
      });
    };
    var heldForever = function() { return new Promise(function() {}); };  // for the page's life
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request(MC.SAVE_LOCK_NAME, {ifAvailable: true}, function(lock) {
        mount(!!lock);
        if (lock) return heldForever();
        // Wait for the tab that has the saves to go; then this one takes them.
        navigator.locks.request(MC.SAVE_LOCK_NAME, function() {
          takeOver();
          return heldForever();
        }).catch(function(err) { console.warn('saves: cannot wait for the other tab: ' + err); });
      }).catch(function() { mount(true); });
    } else {
      mount(true);
    }
  },

  // Writes the save folder at `path` to IndexedDB; mc_web_saves_synced(ok) says when it is
  // durable. One transaction carries every file that changed and every removal, and any
  // write that fails (a quota error, a value the store refuses) aborts it whole, so
  // IndexedDB keeps either all of a sync or none of it (emscripten's own sync lets the other
  // writes of a failing transaction commit). A connection the browser closed (the site's
  // data cleared) is dropped, and the next sync opens the database afresh.
  mc_js_saves_sync__deps: ['$MC', '$IDBFS'],
  mc_js_saves_sync: function(pathPtr) {
    var path = UTF8ToString(pathPtr);
    var answered = false;
    var answer = function(err) {
      if (answered) return;
      answered = true;
      if (err) console.warn('saves: could not be written to IndexedDB: ' + (err.message || err));
      Module['_mc_web_saves_synced'](err ? 0 : 1);
    };
    var mount;
    try { mount = FS.lookupPath(path).node.mount; } catch (err) { return answer(err); }
    var attempt = function(last) {
      IDBFS.getLocalSet(mount, function(err, local) {
        if (err) return answer(err);
        IDBFS.getRemoteSet(mount, function(err, remote) {
          if (err || !remote || !remote.db) {
            // "The database connection is closing", or a database still being deleted: the
            // connection is dropped and opened afresh a moment later.
            MC.forgetSavesDb(path);
            if (last) return answer(err || new Error('IndexedDB could not be opened'));
            return setTimeout(function() { attempt(true); }, MC.REOPEN_WAIT_MS);
          }
          MC.watchSavesDb(path, remote.db);
          MC.storeChanges(path, local, remote, answer);
        });
      });
    };
    attempt(false);
  },

  // The page address's flag `name` (?name=value) as a new C string, or 0 when absent.
  mc_js_url_flag__deps: ['malloc'],
  mc_js_url_flag: function(namePtr) {
    var v = new URLSearchParams(window.location.search).get(UTF8ToString(namePtr));
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1, p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  },

  // Opens an address in a new tab; 0 when the browser refused (a pop-up blocker).
  mc_js_open_url: function(urlPtr) {
    try {
      var w = window.open(UTF8ToString(urlPtr), '_blank', 'noopener,noreferrer');
      // With noopener the result is always null; a thrown error is the only refusal seen.
      return 1;
    } catch (err) {
      return 0;
    }
  },

  // The share sheet: the picture at `path` (a PNG in the file system) and the text, through
  // the Web Share API when the browser can share files, else the picture is downloaded.
  // Answers with mc_web_share_done(completed, how) (how: 0 shared, 1 downloaded).
  mc_js_share: function(pathPtr, textPtr, namePtr) {
    var path = UTF8ToString(pathPtr), text = UTF8ToString(textPtr), name = UTF8ToString(namePtr);
    var bytes;
    try { bytes = FS.readFile(path); } catch (err) { bytes = null; }
    var done = function(ok, how) { Module['_mc_web_share_done'](ok ? 1 : 0, how); };
    if (!bytes) return done(false, 0);
    var blob = new Blob([bytes], {type: 'image/png'});
    var file = typeof File === 'function' ? new File([blob], name, {type: 'image/png'}) : null;
    if (file && navigator.canShare && navigator.share && navigator.canShare({files: [file]})) {
      navigator.share({files: [file], text: text})
          .then(function() { done(true, 0); })
          .catch(function() { done(false, 0); });
      return;
    }
    var url = URL.createObjectURL(blob), a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
    done(true, 1);
  },

  // Sends a request to the game's service with fetch; the answer comes back through
  // MC.httpAnswer between animation frames. `headers`: "name:value" lines. Nothing here
  // waits: the game asks again later when no answer came (status 0).
  mc_js_http_send__deps: ['$MC', 'malloc', 'free'],
  mc_js_http_send: function(id, methodPtr, urlPtr, headersPtr, bodyPtr, bodySize, typePtr) {
    var method = UTF8ToString(methodPtr), url = UTF8ToString(urlPtr), headers = {};
    UTF8ToString(headersPtr).split('\n').forEach(function(line) {
      var at = line.indexOf(':');
      if (at > 0) headers[line.slice(0, at)] = line.slice(at + 1);
    });
    var init = {method: method, headers: headers, cache: 'no-store', credentials: 'omit', redirect: 'error'};
    if (method === 'POST') {
      headers['Content-Type'] = UTF8ToString(typePtr);
      init.body = HEAPU8.slice(bodyPtr, bodyPtr + bodySize);
    }
    var timer = null;
    if (window.AbortController) {
      var control = new AbortController();
      init.signal = control.signal;
      timer = setTimeout(function() { control.abort(); }, MC.HTTP_TIMEOUT_MS);
    }
    fetch(url, init).then(function(r) {
      return r.arrayBuffer().then(function(b) {
        if (b.byteLength > MC.HTTP_MAX_ANSWER_BYTES) throw new Error('answer too large');
        return [r.status, new Uint8Array(b)];
      });
    }).then(function(a) {
      if (timer) clearTimeout(timer);
      MC.httpAnswer(id, a[0], a[1]);
    }, function(err) {
      if (timer) clearTimeout(timer);
      MC.httpAnswer(id, 0, new Uint8Array(0));
    });
  },

  // The service the game plays online with, as a new C string, or 0 for none: the site's
  // <meta name="meowclimb-server" content="ADDRESS"> (the service stamps "/" into the page it
  // serves: itself). ?server=off turns it off; ?server=ADDRESS is taken only on the page's
  // own origin, so that a link cannot send a player's runs and token elsewhere.
  mc_js_online_server__deps: ['$MC', 'malloc'],
  mc_js_online_server: function() {
    var meta = document.querySelector('meta[name="meowclimb-server"]');
    var asked = new URLSearchParams(window.location.search).get('server');
    var v = meta ? meta.getAttribute('content') : null;
    if (asked === 'off') return 0;
    if (asked !== null) {
      var own = null;
      try { own = new URL(asked, window.location.href); } catch (err) {}
      if (own && own.origin === window.location.origin) v = asked;
      else console.warn('online: ?server must be on this page\'s own origin; ' + asked + ' is ignored');
    }
    if (!v) return 0;
    var u;
    try { u = new URL(v, window.location.href); } catch (err) { return 0; }
    if (u.protocol !== 'http:' && u.protocol !== 'https:') return 0;
    return MC.cString((u.origin + u.pathname).replace(/\/+$/, ''));
  },

  // The watch page's controls over the stage: pause and the speeds (big enough for a finger),
  // a link back to the board, and under them a line saying what is played or why it cannot
  // be (mc_js_watch_said), two at most, so that the bar stays a strip over the game.
  mc_js_watch_controls__deps: ['$MC'],
  mc_js_watch_controls: function() {
    var bar = document.createElement('div');
    bar.id = 'watch';
    bar.style.cssText = 'position:absolute;left:0;right:0;top:0;z-index:5;display:flex;flex-wrap:wrap;' +
        'gap:6px;align-items:center;padding:6px 8px;padding-top:max(6px,env(safe-area-inset-top));' +
        'font:15px/1.2 system-ui,sans-serif;color:#fff;background:rgba(20,22,40,.6)';
    var state = {paused: 0, speed: 1};
    var buttons = [];
    var apply = function() {
      Module['_mc_web_watch_set'](state.paused, state.speed);
      buttons.forEach(function(b) {
        var on = b.dataset.speed ? Number(b.dataset.speed) === state.speed : state.paused === 1;
        b.style.background = on ? '#ffd34d' : '#4c63c4';
        b.style.color = on ? '#000' : '#fff';
      });
      pause.textContent = state.paused ? 'Play' : 'Pause';
    };
    var button = function(label, speed) {
      var b = document.createElement('button');
      b.textContent = label;
      b.style.cssText = 'font:inherit;border:0;border-radius:6px;min-width:44px;min-height:34px;padding:0 10px';
      if (speed) b.dataset.speed = String(speed);
      b.addEventListener('click', function() {
        if (speed) state.speed = speed; else state.paused = state.paused ? 0 : 1;
        apply();
      });
      buttons.push(b);
      bar.appendChild(b);
      return b;
    };
    var pause = button('Pause', 0);
    pause.id = 'watch-pause';
    [1, 2, 4, 8].forEach(function(s) { button(s + 'x', s).id = 'watch-' + s + 'x'; });
    // The board is the service the page plays with: the one its stamp names, else its origin.
    var meta = document.querySelector('meta[name="meowclimb-server"]');
    var board = document.createElement('a');
    board.id = 'watch-board';
    board.textContent = 'Board';
    var at = null;
    try { at = new URL(meta ? meta.getAttribute('content') : '/', window.location.href); } catch (err) {}
    board.href = at && (at.protocol === 'http:' || at.protocol === 'https:') ? at.href : '/';
    board.style.cssText = 'margin-left:auto;color:#ffd34d;padding:8px 4px';
    bar.appendChild(board);
    var said = document.createElement('div');
    said.id = 'watch-said';
    said.style.cssText = 'flex-basis:100%;font-size:13px;overflow:hidden;display:-webkit-box;' +
        '-webkit-box-orient:vertical;-webkit-line-clamp:2';
    bar.appendChild(said);
    MC.stage().appendChild(bar);
    MC.watchSaid = said;
    apply();
  },
  mc_js_watch_said__deps: ['$MC'],
  mc_js_watch_said: function(textPtr) {
    if (MC.watchSaid) MC.watchSaid.textContent = UTF8ToString(textPtr);
  },

  // Milliseconds since the page's navigation started.
  mc_js_since_navigation: function() { return performance.now(); },
};

autoAddDeps(LibraryMeowClimbWeb, '$MC');
mergeInto(LibraryManager.library, LibraryMeowClimbWeb);
