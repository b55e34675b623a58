#pragma once

// The 16 x 16 pictograms of the environment: one for each component on the
// palette's Standard page, and the few the Structure pane hangs on its tree.

#include <QPainter>
#include <QPoint>
#include <QString>

namespace icons {

// Draws the palette pictogram of a component class at topLeft. Returns false,
// drawing nothing, for a class without one.
bool drawComponent(QPainter &p, const QPoint &topLeft, const QString &className);

enum class TreeNode { Folder, Form, Variable, Unit };
void drawTreeNode(QPainter &p, const QPoint &topLeft, TreeNode kind);

} // namespace icons
