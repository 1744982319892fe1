#pragma once

#include <QString>

// The files behind the three picture panes: pane 0 is the front cover, 1 the back cover, 2 the
// CD label. The one place that names them.
class PaneFiles
{
public:
    // One pane a part of the cover, in the document's order (checked where CoverParts is).
    static constexpr int count = 3;

    // The working copy the print jobs draw: tmp1, tmp2, tmp3 in the program folder.
    [[nodiscard]] static QString workingCopy(int pane);
    // The picture Reset All and the exit restore: front1.jpg, back1.jpg, label1.gif in the
    // program folder.
    [[nodiscard]] static QString defaultPicture(int pane);
    // The picture compiled into the program that the pane shows at start: ":/front1.jpg" ...
    [[nodiscard]] static QString builtinPicture(int pane);
    // Its format, named so that reading it loads no other image plugin.
    [[nodiscard]] static const char *builtinFormat(int pane);
    // What the pane holds, for messages: "front cover", "back cover", "CD label".
    [[nodiscard]] static QString caption(int pane);
};
