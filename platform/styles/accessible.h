#pragma once

// Tells screen readers what the platform's own windows, pictures, options
// and menu entries are: Qt sees a form as a plain widget, a picture box as
// an empty one and every menu entry as a plain item.
void installAccessibleRoles();
