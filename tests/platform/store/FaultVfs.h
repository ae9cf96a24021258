// FaultVfs: a SQLite VFS for tests that passes everything to the system's default VFS but can
// fail, or kill the process at, the Nth write step (a write, sync or truncate of any file the
// database uses), so every point of a commit can be tried. Register it as the default while a
// test runs; stores opened meanwhile use it.
// Depends on the SQLite C API and POSIX signals.
#pragma once

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>

namespace bw::test {

class FaultVfs {
 public:
  enum class Action { None, Fail, Kill };

  // Becomes the default VFS until destroyed.
  FaultVfs() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "bw-fault";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &FaultVfs::Open;
    sqlite3_vfs_register(&vfs_, 1);
    Self() = this;
  }
  ~FaultVfs() {
    sqlite3_vfs_unregister(&vfs_);
    Self() = nullptr;
  }
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  // From now on counts write steps; step `n` (1-based) gets `action`; a failing step returns
  // `code` (SQLITE_FULL for a full disk, SQLITE_IOERR_WRITE for a bad sector...). With
  // `sticky`, every step from n on fails, as a disk that stays full would.
  void Arm(int n, Action action, int code = SQLITE_FULL, bool sticky = false) {
    steps_ = 0;
    at_ = n;
    action_ = action;
    code_ = code;
    sticky_ = sticky;
  }
  void Disarm() { action_ = Action::None; }
  int steps() const { return steps_; }
  // Whether the last failed step was a sync (which SQLite reports as an I/O error whatever
  // the code, as a real fsync error is).
  bool lastFailureWasSync() const { return lastSync_; }
  int failures() const { return failures_; }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };

  static FaultVfs*& Self() {
    static FaultVfs* self = nullptr;
    return self;
  }
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  // Returns the result a write step should have instead of running, or SQLITE_OK to run it.
  static int Step(bool sync = false) {
    FaultVfs* v = Self();
    if (v == nullptr || v->action_ == Action::None) return SQLITE_OK;
    ++v->steps_;
    if (v->steps_ < v->at_ || (!v->sticky_ && v->steps_ > v->at_)) return SQLITE_OK;
    if (v->action_ == Action::Kill) ::kill(::getpid(), SIGKILL);
    ++v->failures_;
    v->lastSync_ = sync;
    return sync ? SQLITE_IOERR_FSYNC : v->code_;
  }

  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* self = static_cast<FaultVfs*>(vfs->pAppData);
    auto* f = reinterpret_cast<File*>(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    const int rc = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
    // SQLite calls xClose only when pMethods is set, so a failed open leaves it null.
    f->base.pMethods = f->real->pMethods != nullptr ? Methods(f->real->pMethods->iVersion) : nullptr;
    return rc;
  }

  static const sqlite3_io_methods* Methods(int version) {
    static sqlite3_io_methods m = [] {
      sqlite3_io_methods io{};
      io.iVersion = 3;
      io.xClose = [](sqlite3_file* f) {
        sqlite3_file* r = Real(f);
        return r->pMethods->xClose(r);
      };
      io.xRead = [](sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
        return Real(f)->pMethods->xRead(Real(f), buf, n, off);
      };
      io.xWrite = [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
        if (const int rc = Step(); rc != SQLITE_OK) return rc;
        return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
      };
      io.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        if (const int rc = Step(); rc != SQLITE_OK) return rc;
        return Real(f)->pMethods->xTruncate(Real(f), size);
      };
      io.xSync = [](sqlite3_file* f, int flags) {
        if (const int rc = Step(true); rc != SQLITE_OK) return rc;
        return Real(f)->pMethods->xSync(Real(f), flags);
      };
      io.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); };
      io.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
      io.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
      io.xCheckReservedLock = [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); };
      io.xFileControl = [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); };
      io.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
      io.xDeviceCharacteristics = [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };
      io.xShmMap = [](sqlite3_file* f, int pg, int pgsz, int extend, void volatile** pp) {
        return Real(f)->pMethods->xShmMap(Real(f), pg, pgsz, extend, pp);
      };
      io.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
      };
      io.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
      io.xShmUnmap = [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); };
      io.xFetch = [](sqlite3_file* f, sqlite3_int64 off, int n, void** pp) {
        return Real(f)->pMethods->xFetch(Real(f), off, n, pp);
      };
      io.xUnfetch = [](sqlite3_file* f, sqlite3_int64 off, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), off, p); };
      return io;
    }();
    // Offer only what the real file offers: version 1 files have no shared memory or mapping.
    static sqlite3_io_methods v1 = [] {
      sqlite3_io_methods io = m;
      io.iVersion = 1;
      io.xShmMap = nullptr;
      io.xShmLock = nullptr;
      io.xShmBarrier = nullptr;
      io.xShmUnmap = nullptr;
      io.xFetch = nullptr;
      io.xUnfetch = nullptr;
      return io;
    }();
    static sqlite3_io_methods v2 = [] {
      sqlite3_io_methods io = m;
      io.iVersion = 2;
      io.xFetch = nullptr;
      io.xUnfetch = nullptr;
      return io;
    }();
    return version >= 3 ? &m : version == 2 ? &v2 : &v1;
  }

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  int steps_ = 0;
  int at_ = 0;
  int failures_ = 0;
  Action action_ = Action::None;
  int code_ = SQLITE_FULL;
  bool sticky_ = false;
  bool lastSync_ = false;
};

}  // namespace bw::test
