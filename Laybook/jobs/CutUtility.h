#pragma once

// The cutter's working window and the machine moves written straight into a cut job
// document: a pen-up move, a cut stroke clipped to the window and the frame advance
// "M69" that slides the window along the fabric. Coordinates are marker centimetres,
// written without the plot options' scale factors and without the generator's offset.
//
// The window and the frame size are process-wide: every cut job set-up overwrites
// them and every frame advance moves the window, so two cut jobs must not be written
// at the same time (GUI thread only).

class QDomDocument;
class QDomElement;
class t_Point2D;

namespace KivSystem {

class CDbMarkPointObject;

class CutUtility
{
public:
    CutUtility() = delete;

    // The window: a point is inside when Min_x <= x <= Max_x and Min_y <= y <= Max_y.
    struct Range
    {
        double Orig_x = 0.0;
        double Orig_y = 0.0;
        double Min_x = 0.0;
        double Max_x = 0.0;
        double Min_y = 0.0;
        double Max_y = 0.0;
    };

    // A zero origin lets the window reach one inch of the system before it on that
    // axis; a non-zero one leaves that minimum as it was.
    static void Set_Coord_Origine_Coupeur(double originX, double originY, double length, double width);
    static bool IsPointOutofRange(double x, double y);
    static bool IsVectorOutofRange(CDbMarkPointObject const& point);

    // Mode 2 widens the window by 15 on every side. A point outside writes nothing.
    static void Pen_To(QDomDocument& document, QDomElement& target, double x, double y, short mode);
    // The start is written as a move only when clipping moved it; the speed is not
    // used. A clipped stroke wholly outside writes nothing.
    static void Cut_To(QDomDocument& document, QDomElement& target, t_Point2D const& from, t_Point2D const& to,
                       short speed, bool clip, short mode);
    // Goes into the document's first "object", or nowhere without one; the window
    // moves by the frame size either way.
    static void Frame_Cut(QDomDocument& document, bool active, double advance, double frameSize);

    static Range Avoir_Plage();
    // The length the window moves at each frame advance.
    static double Frame_Size();
    static void Set_Frame_Size(double size);
    // Window and frame size back to zero, as a new process has them (for tests).
    static void Reinitialiser();
};

} // namespace KivSystem
