// BrowserStorage: keeps one folder of the page's in-memory file system in the browser's
// IndexedDB, so saved progress outlives the page. The folder is loaded once before anything
// opens a file in it, and copied out after every committed SQLite transaction (at the end of
// the frame that made it), when the page is hidden or closed, and when the game quits. Each
// copy is one IndexedDB transaction, so the stored folder is always a whole snapshot taken
// between two frames, never a half-written database.
//
// Only one tab at a time owns the folder: a Web Lock held for the page's lifetime. A second
// tab is told so and does not start. When IndexedDB cannot be used (private browsing, a full
// disk) the game still runs, keeps its progress in memory, and never writes over what the
// browser had stored.
//
// Outside the browser every function here is a no-op and loading finishes at once.
// Page hooks it calls when the page defines them: BrackwoldPage.fault(kind, text) with kind
// "storage" or "other-tab" when loading fails, BrackwoldPage.saved() after each successful
// copy and BrackwoldPage.saveFailed(reason) after a failed one.
// Depends on: SQLite (commit hook), emscripten's IDBFS (browser build only).
#pragma once

#include <functional>
#include <string>

namespace bw::web {

enum class StorageState {
  Persistent,   // loaded from IndexedDB; changes are copied back
  MemoryOnly,   // IndexedDB unusable: the game runs, nothing is kept after the page closes
  OtherTab,     // another tab owns the saves; this one must not start the game
};

// Takes the tab's lock, mounts `dir` on IndexedDB and copies the saved files in, then calls
// `done` (later, from the browser's event loop; at once outside the browser). Call once.
// When the page has asked for the lock and the database already (Module.bwSaves, see
// src/app/web/shell.js), their answers are used instead of asking again.
void LoadPersistentFolder(const std::string& dir, std::function<void(StorageState)> done);

// Notes that the folder changed; FlushIfChanged copies it out once per frame at most.
void MarkChanged();
void FlushIfChanged();
// Copies the folder out now when it changed (on quit).
void Flush();

// `handler(reason)` hears of every copy-out that failed, with a few words for the player
// ("the browser's storage is full", "the browser's storage is not available"). What IndexedDB
// held stays as it was (the copy is one transaction), the folder in memory keeps every change,
// and the next change tries again. Never called outside the browser.
void OnFlushFailed(std::function<void(const std::string&)> handler);

// Every SQLite connection opened after this call marks the folder changed when a transaction
// commits.
void WatchSqliteCommits();

}  // namespace bw::web
