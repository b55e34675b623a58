#pragma once

// Tells screen readers what the platform's own windows and pictures are:
// Qt sees a form as a plain widget and a picture box as an empty one.
void installAccessibleRoles();
