#pragma once
// A downloaded picture shown in a box of fixed size: the stored file when it is there, else the
// stand-in "moregame/no_picture.png"; and the refresh of a page when new data arrived. The
// recommended games' screens use both.
#include <functional>
#include <string>

#include "engine/core/Geometry.h"

namespace qe {
class Node;
namespace ui {
class ImageView;
}
}  // namespace qe

namespace ns_common {

// Sets `view` to the stored picture `name` (a file name in the writable directory) or the
// stand-in, stretched to `box`. Returns whether the stored picture is shown.
bool showStoredPicture(qe::ui::ImageView* view, const std::string& name, const qe::Size& box);
// A new image view doing the same.
qe::ui::ImageView* storedPictureView(const std::string& name, const qe::Size& box);
// Runs `refresh` on `node`'s schedule (timer `key`) whenever the remote parameters changed
// since the last run: a text applied, a picture stored.
void refreshOnChange(qe::Node* node, const std::string& key, std::function<void()> refresh);

}  // namespace ns_common
