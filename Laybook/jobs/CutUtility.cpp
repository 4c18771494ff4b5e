/*
 * Checks pen moves and cut strokes against one window held in file-level state and appends what
 * passes to the job document as text nodes. The window must be set before the first move, because
 * an all-zero one admits only the point (0, 0) in mode 1. Range tests and clipping take their
 * limits from the same function, so the margin of a mode applies equally to both. A frame advance
 * writes its own marks against the current window and then slides it, so whatever is written next
 * is judged against the next frame.
 */
#include "Laybook/jobs/CutUtility.h"

#include "KivCore/units/LengthUnit.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/MarkPointObject.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomText>
#include <QString>

namespace KivSystem {

namespace {

// One inch of the system: the window reaches that far before a zero origin.
constexpr double kPouceCoupeur = kSystemInchCm;
// Mode 2 moves may leave the window by this much.
constexpr double kMargeModeLarge = 15.0;

CutUtility::Range s_plage;
// Kept for callers to read back; the frame advance takes its size as an argument and does not look
// here.
double s_frame_size = 0.0;

struct Limites_Coupeur
{
    double xmin;
    double xmax;
    double ymin;
    double ymax;
};

// Works on a copy, so the margin never reaches the stored window. With x from 0 to 100, mode 2
// gives -15 to 115; any other mode gives the window as it is.
Limites_Coupeur limitesSelonMode(short mode)
{
    double const marge = mode == 2 ? kMargeModeLarge : 0.0;
    return {s_plage.Min_x - marge, s_plage.Max_x + marge, s_plage.Min_y - marge, s_plage.Max_y + marge};
}

bool dansLimites(Limites_Coupeur const& l, double x, double y)
{
    return l.xmin <= x && x <= l.xmax && l.ymin <= y && y <= l.ymax;
}

// One bit per side, so a corner region is a sum: left and below is 1 + 4 = 5.
enum : int { kCodeGauche = 1, kCodeDroite = 2, kCodeBas = 4, kCodeHaut = 8 };

// A point exactly on a limit gets no bit, so an end that clipping has put on a limit line counts
// as inside on that axis.
int codeRegion(Limites_Coupeur const& l, double x, double y)
{
    int code = 0;
    if (x < l.xmin)
        code |= kCodeGauche;
    else if (x > l.xmax)
        code |= kCodeDroite;
    if (y < l.ymin)
        code |= kCodeBas;
    else if (y > l.ymax)
        code |= kCodeHaut;
    return code;
}

// Cohen-Sutherland: false when the segment lies wholly outside. Each round moves one
// outside end onto a limit line, so at most four rounds per end are needed; the
// bound also stops a segment with a non-finite coordinate.
bool clipperSegment(Limites_Coupeur const& l, t_Point2D& a, t_Point2D& b)
{
    int codeA = codeRegion(l, a.x, a.y);
    int codeB = codeRegion(l, b.x, b.y);
    for (int round = 0; round < 8; ++round) {
        if ((codeA | codeB) == 0)
            return true;
        // A shared bit means both ends lie beyond the same side, as with codes 5 and 1, so nothing
        // can cross the window.
        if ((codeA & codeB) != 0)
            return false;
        int const dehors = codeA != 0 ? codeA : codeB;
        double x = 0.0;
        double y = 0.0;
        if (dehors & kCodeHaut) {
            // The divisor cannot be zero: the other end is not above ymax too, or the shared-bit
            // test would have returned. With ymax 50, a segment from (0, 40) to (20, 60) meets the
            // line at x = 0 + 20 * 10 / 20 = 10.
            x = a.x + (b.x - a.x) * (l.ymax - a.y) / (b.y - a.y);
            y = l.ymax;
        } else if (dehors & kCodeBas) {
            x = a.x + (b.x - a.x) * (l.ymin - a.y) / (b.y - a.y);
            y = l.ymin;
        } else if (dehors & kCodeDroite) {
            y = a.y + (b.y - a.y) * (l.xmax - a.x) / (b.x - a.x);
            x = l.xmax;
        } else {
            y = a.y + (b.y - a.y) * (l.xmin - a.x) / (b.x - a.x);
            x = l.xmin;
        }
        if (dehors == codeA) {
            a = t_Point2D(x, y);
            codeA = codeRegion(l, x, y);
        } else {
            b = t_Point2D(x, y);
            codeB = codeRegion(l, x, y);
        }
    }
    return false;
}

QString texteDeplacement(QChar command, double x, double y)
{
    return QStringLiteral("%1 %2 %3").arg(command).arg(x).arg(y);
}

} // namespace

void CutUtility::Set_Coord_Origine_Coupeur(double originX, double originY, double length, double width)
{
    s_plage.Orig_x = originX;
    s_plage.Orig_y = originY;
    // The far limits count from the origin: origin 10 and length 100 put Max_x at 110.
    s_plage.Max_x = originX + length;
    s_plage.Max_y = originY + width;
    if (originX == 0.0)
        s_plage.Min_x = -kPouceCoupeur;
    if (originY == 0.0)
        s_plage.Min_y = -kPouceCoupeur;
}

bool CutUtility::IsPointOutofRange(double x, double y)
{
    return !dansLimites(limitesSelonMode(1), x, y);
}

bool CutUtility::IsVectorOutofRange(CDbMarkPointObject const& point)
{
    return IsPointOutofRange(point.x, point.y);
}

void CutUtility::Pen_To(QDomDocument& document, QDomElement& target, double x, double y, short mode)
{
    if (!dansLimites(limitesSelonMode(mode), x, y))
        return;
    target.appendChild(document.createTextNode(texteDeplacement(QLatin1Char('M'), x, y)));
}

void CutUtility::Cut_To(QDomDocument& document, QDomElement& target, t_Point2D const& from, t_Point2D const& to,
                        short, bool clip, short mode)
{
    // Clipping moves its ends in place, so it works on copies; the original start is still needed
    // for the comparison below.
    t_Point2D debut(from.x, from.y);
    t_Point2D fin(to.x, to.y);
    if (clip && !clipperSegment(limitesSelonMode(mode), debut, fin))
        return;
    QString texte;
    // Exact comparison: only clipping changes the start.
    if (debut.x != from.x || debut.y != from.y)
        texte = texteDeplacement(QLatin1Char('M'), debut.x, debut.y);
    // With Max_x at 100, a stroke from (90, 10) to (120, 10) writes "L 100 10", and the reverse
    // stroke writes "M 100 10L 90 10". Without the move, the pen must already stand at the start.
    texte += texteDeplacement(QLatin1Char('L'), fin.x, fin.y);
    target.appendChild(document.createTextNode(texte));
}

void CutUtility::Frame_Cut(QDomDocument& document, bool active, double advance, double frameSize)
{
    if (!active)
        return;
    // Taken from the origin before it slides, so advance is measured from the start of the current
    // frame.
    double const x = s_plage.Orig_x + advance;
    QDomElement frame = document.createElement(QStringLiteral("M69"));
    QDomElement leve = document.createElement(QStringLiteral("path"));
    Pen_To(document, leve, x, -kPouceCoupeur, 1);
    leve.setAttribute(QStringLiteral("PenTo"), 1);
    frame.appendChild(leve);
    QDomElement coupe = document.createElement(QStringLiteral("path"));
    // The cut covers only the inch before y = 0, not the fabric width. It relies on the pen-up
    // path above having brought the pen to its start.
    Cut_To(document, coupe, t_Point2D(x, -kPouceCoupeur), t_Point2D(x, 0.0), 100, true, 1);
    coupe.setAttribute(QStringLiteral("PenTo"), 0);
    frame.appendChild(coupe);
    QDomElement retour = document.createElement(QStringLiteral("path"));
    Pen_To(document, retour, x, s_plage.Max_y, 1);
    retour.setAttribute(QStringLiteral("PenTo"), 1);
    frame.appendChild(retour);
    QDomElement premier = document.documentElement().firstChildElement(QStringLiteral("object"));
    if (!premier.isNull())
        premier.appendChild(frame);
    // Slides only after the marks are written. With origin 0, Max_x 100 and a frame of 100, the
    // window becomes 100 to 200: Min_x now equals the origin, so the inch of reach before it is
    // gone. The y limits stay.
    s_plage.Orig_x += frameSize;
    s_plage.Min_x = s_plage.Orig_x;
    s_plage.Max_x += frameSize;
}

CutUtility::Range CutUtility::Avoir_Plage()
{
    return s_plage;
}

double CutUtility::Frame_Size()
{
    return s_frame_size;
}

void CutUtility::Set_Frame_Size(double size)
{
    s_frame_size = size;
}

void CutUtility::Reinitialiser()
{
    s_plage = Range();
    s_frame_size = 0.0;
}

} // namespace KivSystem
