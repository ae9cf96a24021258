// BrowserStorage: IDBFS mount, Web Lock, and the serialised copies out. Depends on
// BrowserStorage.h, SQLite, and emscripten (browser build only).
#include "platform/web/BrowserStorage.h"

#include <sqlite3.h>

#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace bw::web {
namespace {

bool g_changed = false;
std::function<void(StorageState)> g_done;
std::function<void(const std::string&)> g_flushFailed;

int OnCommit(void*) {
  g_changed = true;
  return 0;  // never vetoes the commit
}

int InstallCommitHook(sqlite3* db, char**, const struct sqlite3_api_routines*) {
  sqlite3_commit_hook(db, OnCommit, nullptr);
  return SQLITE_OK;
}

}  // namespace

#ifdef __EMSCRIPTEN__

extern "C" EMSCRIPTEN_KEEPALIVE void bw_web_storage_loaded(int state) {
  auto done = std::exchange(g_done, {});
  if (done) done(static_cast<StorageState>(state));
}

// kind 1: the browser's storage is full (quota); 0: IndexedDB failed or went away.
extern "C" EMSCRIPTEN_KEEPALIVE void bw_web_storage_flush_failed(int kind) {
  if (g_flushFailed) g_flushFailed(kind == 1 ? "the browser's storage is full" : "the browser's storage is not available");
}

// The JS half. Module.bwStorage exists only once the folder is loaded from IndexedDB; without
// it nothing is ever written back, so an unreadable store is never replaced by an empty one.
// clang-format off
EM_JS(void, bw_web_storage_load, (const char* dirText), {
  var dir = UTF8ToString(dirText);
  var page = (typeof BrackwoldPage !== 'undefined') ? BrackwoldPage : null;
  function fault(kind, text) {
    err('brackwold: ' + text);
    if (page && page.fault) page.fault(kind, text);
  }
  function finish(state) { _bw_web_storage_loaded(state); }
  // Steps on the page's performance timeline, for the start-up benchmark.
  function mark(name) { if (typeof performance !== 'undefined' && performance.mark) performance.mark('bw:saves-' + name); }
  function describe(e) { return (e && (e.message || e.name)) ? (e.message || e.name) : String(e); }
  // Copies the changed files out in ONE IndexedDB transaction, so the stored folder is the old
  // snapshot or the new one, never a mix. The copy-out emscripten ships is not used for this: a
  // failed write there is swallowed (the other files are still committed) and a quota abort
  // never calls back, which would stop every later save without a word.
  function copyOut(callback) {
    var mount = FS.lookupPath(dir).node.mount;
    var finished = false;
    function end(e) { if (!finished) { finished = true; callback(e); } }
    IDBFS.getLocalSet(mount, function(e, local) {
      if (e) return end(e);
      IDBFS.getRemoteSet(mount, function(e, remote) {
        if (e || !remote) return end(e || new Error('the saved folder could not be listed'));
        var create = [], remove = [];
        Object.keys(local.entries).forEach(function(key) {
          var there = remote.entries[key];
          if (!there || there.timestamp.getTime() != local.entries[key].timestamp.getTime()) create.push(key);
        });
        Object.keys(remote.entries).forEach(function(key) { if (!local.entries[key]) remove.push(key); });
        if (!create.length && !remove.length) return end(null);
        var tx, store, failure = null;
        try {
          tx = remote.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
          store = tx.objectStore(IDBFS.DB_STORE_NAME);
        } catch (e) {
          return end(e);
        }
        function fail(e) {
          if (!failure) failure = e || new Error('the save was refused');
          try { tx.abort(); } catch (ignored) { /* already ending */ }
        }
        tx.oncomplete = function() { end(failure); };
        // A failed request aborts the whole transaction (nothing is prevented), and the abort
        // says why: the error of the request, or of the transaction (where a quota is reported).
        tx.onabort = function() { end(failure || tx.error || new Error('the save was cancelled')); };
        create.sort().forEach(function(path) {
          IDBFS.loadLocalEntry(path, function(e, entry) {
            if (e) return fail(e);
            try {
              var req = store.put(entry, path);
              req.onerror = function() { fail(req.error); };
            } catch (e) {
              fail(e);
            }
          });
        });
        remove.sort().reverse().forEach(function(path) {
          try {
            var req = store.delete(path);
            req.onerror = function() { fail(req.error); };
          } catch (e) {
            fail(e);
          }
        });
      });
    });
  }
  function isQuota(e) {
    return !!e && (e.name === 'QuotaExceededError' || e.code === 22 || /quota/i.test(String(e.message || "")));
  }
  function flush() {
    var s = Module.bwStorage;
    if (!s) return;
    if (s.busy) { s.again = true; return; }
    s.busy = true;
    copyOut(function(e) {
      s.busy = false;
      if (e) {
        // The folder in memory keeps every change, and the next change tries the whole copy
        // again. A connection the browser closed (site data cleared) is opened afresh then.
        delete IDBFS.dbs[dir];
        err('brackwold: progress could not be saved in this browser (' + describe(e) + ')');
        _bw_web_storage_flush_failed(isQuota(e) ? 1 : 0);
        if (page && page.saveFailed) page.saveFailed(describe(e));
      } else if (page && page.saved) {
        page.saved();
      }
      if (s.again) { s.again = false; flush(); }
    });
  }
  function load() {
    try {
      FS.mkdirTree(dir);
      FS.mount(IDBFS, {}, dir);
    } catch (e) {
      fault('storage', 'Saved progress is not available in this browser (' + describe(e) +
            '). You can play, but progress is lost when the page closes.');
      finish(1);
      return;
    }
    // Without IndexedDB (some private windows) the copy-in would abort the whole program, so
    // play on the folder in memory instead.
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      fault('storage', 'Saved progress is not available in this browser (private browsing, or ' +
            'site data switched off). You can play, but nothing is saved once the page closes.');
      finish(1);
      return;
    }
    mark('mounted');
    FS.syncfs(true, function(e) {
      mark('read');
      if (e) {
        fault('storage', 'Saved progress could not be read in this browser (' + describe(e) +
              '). You can play, but progress is lost when the page closes.');
        finish(1);
        return;
      }
      Module.bwStorage = { busy: false, again: false };
      Module.bwFlush = flush;
      addEventListener('pagehide', flush);
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') flush();
      });
      finish(0);
    });
  }
  // The page may have asked for the lock and the database already, while the program
  // downloaded (shell.js, openSaves); then its answers are taken instead of asking again.
  var early = (typeof Module !== 'undefined') ? Module['bwSaves'] : null;
  if (early && early.lock && early.db) {
    early.lock.then(function(state) {
      mark('locked');
      if (state === 'other-tab') {
        fault('other-tab', 'Brackwold is already open in another tab or window. ' +
                           'Close it there and reload this page to play here.');
        finish(2);
        return;
      }
      if (state !== 'held' && state !== 'none') err('brackwold: no tab lock (' + state + ')');
      early.db.then(function(db) {
        if (db) IDBFS.dbs[dir] = db;
        load();
      });
    });
  } else if (typeof navigator !== 'undefined' && navigator.locks && navigator.locks.request) {
    navigator.locks.request('brackwold-store', { ifAvailable: true }, function(lock) {
      if (!lock) {
        fault('other-tab', 'Brackwold is already open in another tab or window. ' +
                           'Close it there and reload this page to play here.');
        finish(2);
        return;
      }
      load();
      return new Promise(function() {});  // held until the page goes away
    }).catch(function(e) {
      // A lock manager that refuses (an opaque origin) leaves the saves unguarded, not unused.
      err('brackwold: no tab lock (' + describe(e) + ')');
      load();
    });
  } else {
    load();
  }
});
// clang-format on

void LoadPersistentFolder(const std::string& dir, std::function<void(StorageState)> done) {
  g_done = std::move(done);
  bw_web_storage_load(dir.c_str());
}

void OnFlushFailed(std::function<void(const std::string&)> handler) { g_flushFailed = std::move(handler); }

void FlushIfChanged() {
  if (!g_changed) return;
  Flush();
}

void Flush() {
  g_changed = false;
  EM_ASM({ if (Module.bwFlush) Module.bwFlush(); });
}

#else

void LoadPersistentFolder(const std::string&, std::function<void(StorageState)> done) {
  done(StorageState::Persistent);
}

void OnFlushFailed(std::function<void(const std::string&)> handler) { g_flushFailed = std::move(handler); }
void FlushIfChanged() { g_changed = false; }
void Flush() { g_changed = false; }

#endif

void MarkChanged() { g_changed = true; }

void WatchSqliteCommits() {
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(InstallCommitHook));
}

}  // namespace bw::web
