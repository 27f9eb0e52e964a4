#pragma once
// Whether the desktop can show the tray icon: a StatusNotifierItem host announces
// itself by owning org.kde.StatusNotifierWatcher on the session bus. Stock GNOME
// has none until the AppIndicator extension is on; the watcher may also come (or
// go) while the app runs, so the bus name is watched for the app's whole life.

namespace tv::linux_desktop {

class TrayHostWatch {
 public:
  TrayHostWatch() = default;
  ~TrayHostWatch();
  TrayHostWatch(const TrayHostWatch&) = delete;
  TrayHostWatch& operator=(const TrayHostWatch&) = delete;

  // Starts watching (from the main loop's thread); the first answer comes from the loop.
  void start();
  // False until the bus has said a host is there, and again once it has gone.
  bool present() const { return present_; }

 private:
  void set_present(bool present);

  unsigned watch_id_ = 0;
  bool present_ = false;
  bool answered_ = false;
};

}  // namespace tv::linux_desktop
