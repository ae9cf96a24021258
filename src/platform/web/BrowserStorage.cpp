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

// The JS half. Module.bwStorage exists only once the folder is loaded from IndexedDB; without
// it nothing is ever written back, so an unreadable store is never replaced by an empty one.
EM_JS(void, bw_web_storage_load, (const char* dirText), {
  var dir = UTF8ToString(dirText);
  var page = (typeof BrackwoldPage !== 'undefined') ? BrackwoldPage : null;
  function fault(kind, text) {
    err('brackwold: ' + text);
    if (page && page.fault) page.fault(kind, text);
  }
  function finish(state) { _bw_web_storage_loaded(state); }
  function describe(e) { return (e && (e.message || e.name)) ? (e.message || e.name) : String(e); }
  function flush() {
    var s = Module.bwStorage;
    if (!s) return;
    if (s.busy) { s.again = true; return; }
    s.busy = true;
    FS.syncfs(false, function(e) {
      s.busy = false;
      if (e) {
        fault('storage', 'Progress could not be saved in this browser (' + describe(e) +
              '). It is kept while this page stays open and saved again with the next change.');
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
    FS.syncfs(true, function(e) {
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
  if (typeof navigator !== 'undefined' && navigator.locks && navigator.locks.request) {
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

void LoadPersistentFolder(const std::string& dir, std::function<void(StorageState)> done) {
  g_done = std::move(done);
  bw_web_storage_load(dir.c_str());
}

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

void FlushIfChanged() { g_changed = false; }
void Flush() { g_changed = false; }

#endif

void MarkChanged() { g_changed = true; }

void WatchSqliteCommits() {
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(InstallCommitHook));
}

}  // namespace bw::web
