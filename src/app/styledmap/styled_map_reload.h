#pragma once
// What the main window does with the wizard's text: the Google page shown takes it at once,
// drawing its tiles again without a reload, and every page loaded later in the run starts with
// it. The text lives for the run only: nothing stores it, so a new start shows the map as the
// settings file gives it. The Baidu page has no use for it.
#include <QString>
#include <functional>

namespace app {
class IMapPage;
}

namespace styledmap {

class StyledMapReload {
  public:
    // `forLaterLoads` hands the text to the loads still to come in this run.
    StyledMapReload(app::IMapPage& page, std::function<void(const QString&)> forLaterLoads)
        : page_(page), forLaterLoads_(std::move(forLaterLoads)) {}
    // WM_RELOADGOOGLEMAP: an empty text restores the default style.
    void ReloadGoogleMap(const QString& params);

  private:
    app::IMapPage& page_;
    std::function<void(const QString&)> forLaterLoads_;
};

}  // namespace styledmap
