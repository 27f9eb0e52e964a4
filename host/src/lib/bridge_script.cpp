/*
 * Builds the two scripts that carry a page's command to the host and its answer back. The
 * main-world script turns a call into a DOM event, the relay in the isolated world posts it to the
 * message handler, and the answer returns as a second event. Both sides share the event names and
 * exchange JSON text matched by a numeric id.
 */
#include "lib/bridge_script.hpp"

#include <nlohmann/json.hpp>

namespace tv::bridge_script {

// Installs the page's side once; a second run finds the object and returns. invoke stores its
// promise under a new id before it dispatches the event, because listeners run synchronously and
// the entry must exist by the time an answer comes. An answer with an unknown id is ignored, and a
// known one is removed first, so it settles once. A one-shot callback is likewise deleted before
// it runs. Callback ids are random, non-zero and redrawn while already in use.
std::string main_world() {
  return std::string(R"JS((function () {
  'use strict';
  if (window.__TUNEVARA_INTERNALS__) return;
  var REQ = ')JS") +
         kRequestEvent + R"JS(', RES = ')JS" + kReplyEvent + R"JS(';
  var pending = new Map();
  var callbacks = new Map();
  var nextCall = 1;
  function randomId() {
    var a = new Uint32Array(1);
    window.crypto.getRandomValues(a);
    return a[0] || 1;
  }
  function transformCallback(fn, once) {
    var id = randomId();
    while (callbacks.has(id)) id = randomId();
    callbacks.set(id, { fn: fn, once: !!once });
    return id;
  }
  function unregisterCallback(id) { callbacks.delete(id); }
  function runCallback(id, payload) {
    var c = callbacks.get(id);
    if (!c) return;
    if (c.once) callbacks.delete(id);
    try { if (typeof c.fn === 'function') c.fn(payload); }
    catch (e) { console.error('[Desktop IPC] callback failed:', e); }
  }
  document.addEventListener(RES, function (ev) {
    var m;
    try { m = JSON.parse(ev.detail); } catch (e) { return; }
    var p = m && pending.get(m.id);
    if (!p) return;
    pending.delete(m.id);
    if (m.ok) p.resolve(m.value); else p.reject(m.error);
  });
  function invoke(cmd, args) {
    return new Promise(function (resolve, reject) {
      var id = nextCall++;
      var text;
      try { text = JSON.stringify({ id: id, cmd: String(cmd), args: args === undefined ? {} : args }); }
      catch (e) { reject(String(e)); return; }
      pending.set(id, { resolve: resolve, reject: reject });
      document.dispatchEvent(new CustomEvent(REQ, { detail: text }));
    });
  }
  Object.defineProperty(window, '__TUNEVARA_INTERNALS__', {
    value: Object.freeze({ invoke: invoke, transformCallback: transformCallback,
                           unregisterCallback: unregisterCallback, runCallback: runCallback }),
    configurable: false, writable: false, enumerable: false
  });
  Object.defineProperty(window, '__TUNEVARA_DESKTOP_HOST__', { value: true, configurable: false, writable: false });
})();)JS";
}

// The origins go in as a JSON array, which is also a valid JavaScript literal, so quoting is taken
// care of. The script stops on any other origin or without the handler. Only cmd and args are
// posted; the id stays here and is put back on the answer. A rejected post, or a reply that is not
// JSON, becomes an "ok": false answer, so the page's promise is still settled.
std::string relay(const std::vector<std::string>& allowed_origins) {
  const std::string origins = nlohmann::json(allowed_origins).dump();
  return std::string(R"JS((function () {
  'use strict';
  var allowed = )JS") +
         origins + R"JS(;
  if (allowed.indexOf(window.location.origin) < 0) return;
  var handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.)JS" +
         kHandler +
         R"JS(;
  if (!handler) return;
  function answer(id, reply) {
    var m;
    try { m = JSON.parse(reply); } catch (e) { m = { ok: false, error: String(reply) }; }
    m.id = id;
    document.dispatchEvent(new CustomEvent(')JS" +
         kReplyEvent + R"JS(', { detail: JSON.stringify(m) }));
  }
  document.addEventListener(')JS" +
         kRequestEvent + R"JS(', function (ev) {
    if (typeof ev.detail !== 'string') return;
    var m;
    try { m = JSON.parse(ev.detail); } catch (e) { return; }
    if (!m || typeof m.id !== 'number') return;
    handler.postMessage(JSON.stringify({ cmd: m.cmd, args: m.args })).then(
      function (reply) { answer(m.id, reply); },
      function (err) { answer(m.id, JSON.stringify({ ok: false, error: String(err && err.message || err) })); });
  });
})();)JS";
}

// The second argument must already be JSON text, as it is inserted unchanged: true with 5 gives
// {"ok":true,"value":5}, and an error string must bring its own quotes.
std::string reply_json(bool ok, const std::string& value_or_error_json) {
  return std::string("{\"ok\":") + (ok ? "true,\"value\":" : "false,\"error\":") + value_or_error_json + "}";
}

}  // namespace tv::bridge_script
