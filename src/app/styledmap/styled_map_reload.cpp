/*
 * Hands the wizard's text to later page loads, then applies it to the current page unless that
 * page is the Baidu map.
 */
#include "styled_map_reload.h"

#include "app/page/page_scripts.h"
#include "app/services/services.h"

namespace styledmap {

void StyledMapReload::ReloadGoogleMap(const QString& params) {
    if (forLaterLoads_) {
        forLaterLoads_(params);
    }
    if (!page_.IsBaiduMap()) {
        page_.RunScript(app::pagescript::SetStyleParams(params));
    }
}

}  // namespace styledmap
