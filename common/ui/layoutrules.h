#pragma once

#include <QString>

#include <optional>

namespace Dovrak::Layout {

// The rules of the form layout helper, apart from any widget: what GetSourcePos records of a control
// and where SetNewPos puts it again. All sizes are twips (15 to a pixel).

enum class Variant {
    Component, // every component library
    Program,   // the program Dovrak: exact tags stretch controls to the screen width
};

enum class ControlKind {
    Combo,     // drop-down list: left, width and top only; its height is its own
    PowerEdit, // edit box of fixed height 315
    Picture,   // picture link: in the program variant moved only by its exact tag
    Skipped,   // image lists, tool bars, menus, file dialogs and the status bar "stb1"
    Other,
};

struct ControlPosition
{
    float leftRatio = 0;
    float topRatio = 0;
    float widthRatio = 0;
    float heightRatio = 0;
    float rightMargin = 0;
    float bottomMargin = 0;
};

struct Geometry
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Geometry &, const Geometry &) = default;
};

struct Control
{
    ControlKind kind = ControlKind::Other;
    QString name;
    QString tag;
    Geometry geometry;
    bool inFrame = false; // sits inside a frame rather than on the window itself
    int frameWidth = 0;
};

struct Form
{
    int scaleWidth = 0;
    int scaleHeight = 0;
    int screenWidth = 0;  // program variant: the primary screen's width
    int refWidth = 11115; // program variant: gLayoutRefWidth
    int refHeight = 9000; // program variant: gLayoutRefHeight
};

// Extra space the component variant leaves at the right of an "r" control.
inline constexpr int RightGap = 80;
inline constexpr int PowerEditHeight = 315;

ControlPosition recordPosition(const Control &control, const Form &form, Variant variant);

// The control's new geometry, or nothing when it stays where it is.
std::optional<Geometry> placeControl(const Control &control, const ControlPosition &position, const Form &form, Variant variant);

} // namespace Dovrak::Layout
