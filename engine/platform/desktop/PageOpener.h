#pragma once

#include <string>

namespace engine {

// Opens a web page in the user's browser through `xdg-open`, started directly with the URL
// as its one argument (no shell to read anything into it), and not waited for.
class PageOpener {
  public:
    // Only http and https URLs without spaces or control characters are opened, so that
    // nothing but a page (no file, no option of xdg-open's) can be named.
    static bool isOpenable(const std::string& url);
    // Empty once started, else why not.
    static std::string open(const std::string& url);
};

}  // namespace engine
