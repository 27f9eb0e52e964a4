#pragma once
// What the web view may do beyond its own pages: how a refused link is named in
// the log (its scheme only: a tel: or geo: link carries a phone number or a
// place) and which pages may learn the desktop's location.
#include <string>

namespace tv {

// The link's scheme in lower case ("tel", "geo", "https"), or empty when it has none.
std::string link_scheme(const std::string& uri);

// The log's name for a refused link: "tel: link", "link without a scheme". Never the target.
std::string refused_link_label(const std::string& uri);

// Location is answered for the app's own pages only (the embedded origin, or
// the development server's origin in a development build).
bool geolocation_allowed(const std::string& page_origin, const std::string& app_origin);

}  // namespace tv
