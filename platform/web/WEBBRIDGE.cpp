// Every piece of JavaScript the web backend runs, as EM_JS functions. The
// page's state lives in Module.orvexWeb: the canvas and the element around
// it that stands for the window, a queue of raw events that the DOM handlers
// fill and gfx_poll_event drains, and an animation-frame loop that marks
// when the next picture may go out.
//
// Module.orvexWeb.frames, .presents and .turns count animation frames,
// pictures put on the canvas and loop turns, for the measurements.
//
// Pointer positions are in device pixels from the window's top-left corner.
// Moves are reported while the pointer is over the window or a button
// pressed there is held (as a window system captures a drag); a run of moves
// not yet taken is kept as one move to the last position. Keys are taken
// from the whole page, and the browser's default action for them (scrolling,
// Tab moving the focus) is prevented, except with Ctrl or Meta held so that
// the browser's own shortcuts still work.
//
// The string bodies below are JavaScript; they use double quotes only,
// because they pass through the C preprocessor.
#include <emscripten.h>

#include "WEBBRIDGE.h"

// clang-format off

EM_JS(int32_t, orvex_web_attach, (int32_t w, int32_t h), {
    var canvas = Module["canvas"] || document.getElementById("orvex-canvas");
    if (!canvas) return 0;
    canvas.width = w;
    canvas.height = h;
    var W = Module.orvexWeb;
    if (W) {
        W.running = true;
        return 1;
    }
    var host = canvas.parentElement || document.body;
    W = Module.orvexWeb = {
        canvas: canvas, host: host, context: null, image: null, queue: [], frameDue: false, running: true,
        frames: 0, presents: 0, turns: 0, held: 0, inside: false, wheelX: 0, wheelY: 0
    };
    var style = document.createElement("style");
    style.textContent = ".orvex-window{position:relative;overflow:hidden;background:#000;outline:none}" +
        ".orvex-window.orvex-resizable{width:100%;height:100%}" +
        ".orvex-window:fullscreen{width:100% !important;height:100% !important}" +
        ".orvex-window canvas{position:absolute;image-rendering:pixelated;image-rendering:crisp-edges}";
    document.head.appendChild(style);
    host.classList.add("orvex-window");
    if (!host.hasAttribute("tabindex")) host.tabIndex = 0;

    var push = function(record) {
        if (W.queue.length < 4096) W.queue.push(record);
    };
    var position = function(e) {
        var r = host.getBoundingClientRect();
        var scale = window.devicePixelRatio || 1;
        return [Math.floor((e.clientX - r.left) * scale), Math.floor((e.clientY - r.top) * scale)];
    };
    var modifiers = function(e) {
        return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
    };
    var key = function(kind) {
        return function(e) {
            if (!W.running) return;
            push([kind, e.repeat ? 1 : 0, modifiers(e), 0, 0, e.code || "", e.key || ""]);
            // a key that types one character also types text (used while text entry is on)
            var typed = kind == 1 && !e.ctrlKey && !e.metaKey && e.key && Array.from(e.key).length == 1;
            if (typed) push([12, 0, 0, 0, 0, "", e.key]);
            if (!e.ctrlKey && !e.metaKey) e.preventDefault();
        };
    };
    window.addEventListener("keydown", key(1));
    window.addEventListener("keyup", key(2));
    window.addEventListener("mousemove", function(e) {
        if (!W.running || (!W.inside && W.held == 0)) return;
        var p = position(e);
        var last = W.queue.length ? W.queue[W.queue.length - 1] : null;
        if (last && last[0] == 3) {
            last[1] = p[0];
            last[2] = p[1];
        } else {
            push([3, p[0], p[1], 0, 0]);
        }
    });
    host.addEventListener("mousedown", function(e) {
        if (!W.running) return;
        host.focus();
        W.held |= 1 << e.button;
        push([4, e.button, e.detail | 0, 0, 0]);
        e.preventDefault();
    });
    window.addEventListener("mouseup", function(e) {
        if (!W.running || !(W.held & (1 << e.button))) return;
        W.held &= ~(1 << e.button);
        push([5, e.button, 0, 0, 0]);
    });
    host.addEventListener("contextmenu", function(e) { e.preventDefault(); });
    host.addEventListener("wheel", function(e) {
        if (!W.running) return;
        e.preventDefault();
        // one step per notch: about 100 pixels or 3 lines; the rest waits for the next turn
        var unit = e.deltaMode == 0 ? 100 : e.deltaMode == 1 ? 3 : 1;
        W.wheelY -= e.deltaY / unit;
        W.wheelX += e.deltaX / unit;
        var y = Math.trunc(W.wheelY);
        var x = Math.trunc(W.wheelX);
        W.wheelY -= y;
        W.wheelX -= x;
        if (x != 0 || y != 0) push([6, y, x, 0, 0]);
    }, {passive: false});
    host.addEventListener("mouseenter", function(e) {
        W.inside = true;
        if (W.running) push([7, 0, 0, 0, 0]);
    });
    host.addEventListener("mouseleave", function(e) {
        W.inside = false;
        if (W.running) push([8, 0, 0, 0, 0]);
    });
    window.addEventListener("focus", function() { if (W.running) push([9, 0, 0, 0, 0]); });
    window.addEventListener("blur", function() { if (W.running) push([10, 0, 0, 0, 0]); });
    var layout = function() { if (W.running) push([11, 0, 0, 0, 0]); };
    window.addEventListener("resize", layout);
    document.addEventListener("fullscreenchange", layout);
    var tick = function() {
        if (!W.running) return;
        W.frameDue = true;
        W.frames++;
        requestAnimationFrame(tick);
    };
    W.tick = tick;
    requestAnimationFrame(tick);
    return 1;
});

EM_JS(void, orvex_web_detach, (), {
    var W = Module.orvexWeb;
    if (W) W.running = false;
});

EM_JS(void, orvex_web_window, (int32_t w, int32_t h, int32_t resizable), {
    var W = Module.orvexWeb;
    if (!W) return;
    W.host.classList.toggle("orvex-resizable", resizable != 0);
    W.host.style.width = resizable ? "" : w + "px";
    W.host.style.height = resizable ? "" : h + "px";
});

EM_JS(void, orvex_web_layout, (ORVEX::WEBBACKEND::WINDOWBOX* box), {
    var W = Module.orvexWeb;
    var scale = window.devicePixelRatio || 1;
    var r = W ? W.host.getBoundingClientRect() : {width: 0, height: 0};
    HEAP32[(box >> 2) + 0] = Math.round(r.width * scale);
    HEAP32[(box >> 2) + 1] = Math.round(r.height * scale);
    HEAP32[(box >> 2) + 2] = W && document.fullscreenElement === W.host ? 1 : 0;
});

EM_JS(void, orvex_web_place, (int32_t x, int32_t y, int32_t w, int32_t h), {
    var W = Module.orvexWeb;
    if (!W) return;
    var scale = window.devicePixelRatio || 1;
    var s = W.canvas.style;
    s.left = (x / scale) + "px";
    s.top = (y / scale) + "px";
    s.width = (w / scale) + "px";
    s.height = (h / scale) + "px";
});

EM_JS(int32_t, orvex_web_frame_due, (), {
    var W = Module.orvexWeb;
    if (!W) return 0;
    W.turns++;
    if (!W.frameDue) return 0;
    W.frameDue = false;
    return 1;
});

EM_JS(void, orvex_web_present, (const uint32_t* rgba, int32_t w, int32_t h), {
    var W = Module.orvexWeb;
    if (!W) return;
    if (!W.context) W.context = W.canvas.getContext("2d", {alpha: false});
    // a view of the pixels where they are; made again when the memory grew or they moved
    var I = W.image;
    if (!I || I.data.buffer !== HEAPU8.buffer || I.data.byteOffset !== rgba || I.width != w || I.height != h) {
        I = W.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h);
    }
    W.context.putImageData(I, 0, 0);
    W.presents++;
});

EM_JS(int32_t, orvex_web_take, (ORVEX::WEBBACKEND::RAWEVENT* event), {
    var W = Module.orvexWeb;
    if (!W || W.queue.length == 0) return 0;
    var r = W.queue.shift();
    for (var i = 0; i < 5; ++i) HEAP32[(event >> 2) + i] = r[i] | 0;
    stringToUTF8(r[5] || "", event + 20, 32);
    stringToUTF8(r[6] || "", event + 52, 32);
    return 1;
});

EM_JS(double, orvex_web_now, (), {
    return performance.now();
});

// The wake-up is one delayed task of the page's scheduler where it has one
// (scheduler.postTask). Elsewhere it is a timer; but a timer set from a
// timer's own callback waits at least 4 ms once such calls nest deeply,
// which the loop's 1 ms sleeps would do at once, so it is set from a message
// task, which keeps it at the time asked for at the price of a second task
// per sleep.
//
// Once main has slept, its return comes back through the last wake-up, and
// Debian's Emscripten (3.1.6) then leaves the program running with nothing
// to do: the program is ended here, as if main had returned at once, so that
// exit handlers run and the page hears of it (Module.onExit).
EM_JS(void, orvex_web_sleep, (int32_t milliseconds), {
    Asyncify.handleSleep(function(wakeUp) {
        if (!Asyncify.asyncPromiseHandlers) {
            Asyncify.whenDone().then(function(code) {
                try {
                    exit(code);
                } catch (e) {
                    if (!(e instanceof ExitStatus)) throw e;
                }
            });
        }
        if (typeof scheduler != "undefined" && scheduler.postTask) {
            scheduler.postTask(wakeUp, {delay: milliseconds});
            return;
        }
        var S = Module.orvexSleep;
        if (!S) {
            S = Module.orvexSleep = {channel: new MessageChannel(), wake: null, milliseconds: 0};
            S.channel.port1.onmessage = function() {
                var wake = S.wake;
                S.wake = null;
                setTimeout(wake, S.milliseconds);
            };
        }
        S.wake = wakeUp;
        S.milliseconds = milliseconds;
        S.channel.port2.postMessage(0);
    });
});

EM_JS(void, orvex_web_title, (const char* text), {
    document.title = UTF8ToString(text);
});

EM_JS(void, orvex_web_cursor, (int32_t shown), {
    var W = Module.orvexWeb;
    if (W) W.host.style.cursor = shown ? "" : "none";
});

EM_JS(int32_t, orvex_web_fullscreen, (int32_t on), {
    var W = Module.orvexWeb;
    if (!W || !W.host.requestFullscreen) return 0;
    var request = on ? W.host.requestFullscreen() : document.fullscreenElement ? document.exitFullscreen() : null;
    // refused (no user gesture, say): the page stays as it is
    if (request && request.catch) request.catch(function() {});
    return 1;
});

EM_JS(void, orvex_web_display, (int32_t* w, int32_t* h), {
    var scale = window.devicePixelRatio || 1;
    HEAP32[w >> 2] = Math.round(screen.width * scale);
    HEAP32[h >> 2] = Math.round(screen.height * scale);
});

EM_JS(int32_t, orvex_web_record_requested, (), {
    return Module["orvexRecord"] ? 1 : 0;
});

// The standard layout's buttons 0 to 16 as the engine's PADBUTTON values
// (6 and 7 are the triggers, reported as axes); its axes are the two sticks.
EM_JS(void, orvex_web_pads, (ORVEX::WEBBACKEND::WEBPAD* pads), {
    var BUTTONS = [1, 2, 3, 4, 10, 11, 0, 0, 5, 7, 8, 9, 12, 13, 14, 15, 6];
    var list = navigator.getGamepads ? navigator.getGamepads() : [];
    var axis = function(v) { return Math.max(-32768, Math.min(32767, Math.round((v || 0) * 32767))); };
    for (var slot = 0; slot < 8; ++slot) {
        var at = (pads >> 2) + slot * 9;
        for (var i = 0; i < 9; ++i) HEAP32[at + i] = 0;
        var pad = list[slot];
        if (!pad || !pad.connected) continue;
        HEAP32[at] = 1;
        HEAP32[at + 1] = pad.vibrationActuator ? 1 : 0;
        var held = 0;
        for (var b = 0; b < BUTTONS.length && b < pad.buttons.length; ++b) {
            if (BUTTONS[b] && pad.buttons[b].pressed) held |= 1 << (BUTTONS[b] - 1);
        }
        HEAP32[at + 2] = held;
        for (var a = 0; a < 4 && a < pad.axes.length; ++a) HEAP32[at + 3 + a] = axis(pad.axes[a]);
        HEAP32[at + 7] = pad.buttons.length > 6 ? axis(pad.buttons[6].value) : 0;
        HEAP32[at + 8] = pad.buttons.length > 7 ? axis(pad.buttons[7].value) : 0;
    }
});

EM_JS(int32_t, orvex_web_rumble, (int32_t slot, int32_t low, int32_t high, int32_t milliseconds), {
    var list = navigator.getGamepads ? navigator.getGamepads() : [];
    var pad = list[slot];
    if (!pad || !pad.vibrationActuator) return 0;
    var effect = milliseconds > 0 ? pad.vibrationActuator.playEffect("dual-rumble",
        {duration: milliseconds, strongMagnitude: low / 65535, weakMagnitude: high / 65535}) :
        pad.vibrationActuator.reset();
    if (effect && effect.catch) effect.catch(function() {});
    return 1;
});

// ---- Sound ------------------------------------------------------------------------------
//
// Module.orvexSound: an AudioContext at the engine's rate, and a player that
// queues the blocks the game mixes on its clock and plays them out, in an
// AudioWorklet (or, where a page has none, a ScriptProcessor on the main
// thread). The context starts suspended, as browsers keep sound off until
// the user presses a key or button on the page: every such press asks it to
// run, and blocks mixed while it does not are dropped, so that the sound
// comes in where the game is. The body's data-sound attribute says
// "waiting" until then and "on" after.
//
// The player starts once PRIME frames are queued (about 43 ms: a loop turn's
// burst of blocks and a late turn fit), plays them, and when the queue runs
// dry plays silence until PRIME frames are back; a queue grown beyond three
// times that (the clocks drifting apart, a burst after a stall) is cut back
// to PRIME, oldest first, so that the sound stays in step with the picture.
//
// Its counters (played, silent and dropped frames, underruns) come back to
// Module.orvexSound, with the frames handed over and posted. A page that
// sets Module.orvexSoundTap keeps a copy of every block handed over (tap)
// and gets the first second the player played in heard, with the stream
// frame it starts at: the browser tests compare them.
EM_JS(int32_t, orvex_web_sound_open, (int32_t rate, int32_t channels, int32_t frames), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 1;
    var context;
    try {
        context = new Context({sampleRate: rate, latencyHint: "interactive"});
    } catch (e) {
        return 2;
    }
    if (context.sampleRate != rate) {
        context.close();
        return 2;
    }
    var player = function(channels, prime, limit, listen) {
        var queue = [];
        var queued = 0;
        var primed = false;
        var P = {played: 0, silent: 0, dropped: 0, underruns: 0, queued: 0, heard: null, from: -1, heardFrames: 0};
        if (listen > 0) P.heard = new Float32Array(listen * channels);
        var gap = function() { if (P.from >= 0) listen = P.heardFrames; };
        var trim = function(to) {
            while (queued > to) {
                var head = queue[0];
                var n = Math.min(head.frames - head.at, queued - to);
                head.at += n;
                queued -= n;
                P.dropped += n;
                if (head.at == head.frames) queue.shift();
                gap();
            }
        };
        var hear = function(head, n) {
            if (!P.heard || P.heardFrames >= listen) return;
            if (P.from < 0) P.from = head.index * head.frames + head.at;
            var c = Math.min(n, listen - P.heardFrames);
            P.heard.set(head.samples.subarray(head.at * channels, (head.at + c) * channels), P.heardFrames * channels);
            P.heardFrames += c;
        };
        P.take = function(samples, index) {
            var n = samples.length / channels;
            queue.push({samples: samples, index: index, frames: n, at: 0});
            queued += n;
            if (primed ? queued > limit : queued > prime) trim(prime);
            if (queued >= prime) primed = true;
        };
        P.render = function(left, right, n) {
            var i = 0;
            while (i < n && primed) {
                if (queue.length == 0) {
                    primed = false;
                    P.underruns++;
                    gap();
                    break;
                }
                var head = queue[0];
                var s = head.samples;
                var m = Math.min(n - i, head.frames - head.at);
                for (var k = 0; k < m; k++) {
                    var at = (head.at + k) * channels;
                    left[i + k] = s[at];
                    right[i + k] = s[at + channels - 1];
                }
                hear(head, m);
                head.at += m;
                queued -= m;
                i += m;
                if (head.at == head.frames) queue.shift();
            }
            for (var k = i; k < n; k++) left[k] = right[k] = 0;
            P.played += i;
            P.silent += n - i;
            P.queued = queued;
        };
        P.report = function() {
            var R = {played: P.played, silent: P.silent, dropped: P.dropped, underruns: P.underruns, queued: P.queued};
            if (P.heard && P.from >= 0 && P.heardFrames >= listen) {
                R.heard = {from: P.from, samples: P.heard.slice(0, P.heardFrames * channels)};
                P.heard = null;
            }
            return R;
        };
        return P;
    };
    var install = function(makePlayer) {
        class OrvexSound extends AudioWorkletProcessor {
            constructor(options) {
                super();
                var o = options.processorOptions;
                var P = this.player = makePlayer(o.channels, o.prime, o.limit, o.listen);
                this.quanta = 0;
                this.port.onmessage = function(e) { P.take(e.data.samples, e.data.index); };
            }
            process(inputs, outputs) {
                var out = outputs[0];
                this.player.render(out[0], out[1] || out[0], out[0].length);
                if (++this.quanta % 32 == 0) this.port.postMessage(this.player.report());
                return true;
            }
        }
        registerProcessor("orvex-sound", OrvexSound);
    };

    var prime = Math.max(2048, 2 * frames);
    var S = Module.orvexSound = {
        context: context, node: null, live: false, closed: false, channels: channels, send: null,
        handed: 0, posted: 0, played: 0, silent: 0, dropped: 0, underruns: 0, queued: 0,
        tap: Module["orvexSoundTap"] ? [] : null, heard: null
    };
    var listen = S.tap ? rate : 0;
    var report = function(R) {
        S.played = R.played;
        S.silent = R.silent;
        S.dropped = R.dropped;
        S.underruns = R.underruns;
        S.queued = R.queued;
        if (R.heard) S.heard = R.heard;
    };
    var update = function() {
        S.live = !S.closed && S.node != null && context.state == "running";
        if (!S.closed && document.body) document.body.dataset.sound = S.live ? "on" : "waiting";
    };
    var start = function(node, send) {
        if (S.closed) return;
        S.node = node;
        S.send = send;
        node.connect(context.destination);
        update();
    };
    // without an AudioWorklet (a page served over plain http from another
    // machine, say) the player runs on the main thread, a buffer ahead
    var fallback = function() {
        var size = 2048;
        var P = player(channels, prime + size, 3 * (prime + size), listen);
        var node = context.createScriptProcessor(size, 0, 2);
        node.onaudioprocess = function(e) {
            var b = e.outputBuffer;
            P.render(b.getChannelData(0), b.getChannelData(1), b.length);
            report(P.report());
        };
        start(node, function(samples, index) { P.take(samples, index); });
    };
    if (context.audioWorklet && window.AudioWorkletNode) {
        var source = "(" + install.toString() + ")(" + player.toString() + ");";
        var url = URL.createObjectURL(new Blob([source], {type: "text/javascript"}));
        context.audioWorklet.addModule(url).then(function() {
            URL.revokeObjectURL(url);
            if (S.closed) return;
            var node = new AudioWorkletNode(context, "orvex-sound", {numberOfInputs: 0, numberOfOutputs: 1,
                outputChannelCount: [2], processorOptions: {channels: channels, prime: prime, limit: 3 * prime,
                listen: listen}});
            node.port.onmessage = function(e) { report(e.data); };
            start(node, function(samples, index) {
                node.port.postMessage({samples: samples, index: index}, [samples.buffer]);
            });
        }).catch(fallback);
    } else {
        fallback();
    }
    S.wake = function() {
        if (context.state != "running" && context.state != "closed") context.resume().catch(function() {});
    };
    S.gestures = ["pointerdown", "mousedown", "keydown", "touchend"];
    S.gestures.forEach(function(t) { window.addEventListener(t, S.wake, true); });
    context.onstatechange = update;
    update();
    return 0;
});

EM_JS(void, orvex_web_sound_block, (const float* samples, int32_t frames, double index), {
    var S = Module.orvexSound;
    if (!S || S.closed) return;
    var at = samples >> 2;
    var n = frames * S.channels;
    S.handed += frames;
    if (S.tap) S.tap.push(HEAPF32.slice(at, at + n));
    if (!S.live) return;
    S.posted += frames;
    S.send(HEAPF32.slice(at, at + n), index);
});

// The counters stay readable after the close.
EM_JS(void, orvex_web_sound_close, (), {
    var S = Module.orvexSound;
    if (!S || S.closed) return;
    S.closed = true;
    S.live = false;
    S.gestures.forEach(function(t) { window.removeEventListener(t, S.wake, true); });
    if (S.node) S.node.disconnect();
    S.context.close().catch(function() {});
    if (document.body) delete document.body.dataset.sound;
});

// clang-format on

namespace ORVEX::WEBBACKEND {
bool BRIDGELINKED() noexcept { return true; }
}  // namespace ORVEX::WEBBACKEND
