#pragma once

#include <QIcon>
#include <QList>

namespace lumen {

// The images of the object trees' nodes, by image index: 0 a closed folder,
// 1 an open folder, 2 an object. Drawn here, so the editor ships no icon
// set of someone else's.
QList<QIcon> XnTreeNodeIcons();

}  // namespace lumen
