#pragma once

// What the piece-import tests share: a document to create pieces in, import points and
// contours written in a line, and a picture of a pattern group (outline rings, free
// points, links and texts by position) to tell whether a refused call left it as it was.

#include "Laybook/exchange/ImportPrimitives.h"
#include "Laybook/exchange/Piece.h"
#include "Laybook/exchange/PieceEditor.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QStringList>

#include <boost/shared_ptr.hpp>

#include <initializer_list>
#include <utility>
#include <vector>

namespace ImportTest {

using Handle = boost::shared_ptr<KivSystem::KivPoint>;
using XY = std::pair<double, double>;

inline Handle pt(double x, double y, KivSystem::KivPoint::Category category = KivSystem::KivPoint::Ordinary)
{
    return Handle(new KivSystem::KivPoint(x, y, category));
}

inline boost::shared_ptr<KivSystem::KivContour> contourOf(std::vector<Handle> const& points)
{
    boost::shared_ptr<KivSystem::KivContour> contour(new KivSystem::KivContour);
    for (Handle const& p : points)
        contour->addPoint(p, Handle());
    return contour;
}

// Counter-clockwise from the lower left corner.
inline boost::shared_ptr<KivSystem::KivContour> rectangle(double x, double y, double w, double h)
{
    return contourOf({pt(x, y), pt(x + w, y), pt(x + w, y + h), pt(x, y + h)});
}

// A document holding the fixture's drawing, where pieces are created.
class ImportFixture
{
public:
    ImportFixture() : document(marker.handOver()) {}

    boost::shared_ptr<KivSystem::Piece> plainPiece(QString const& name = QStringLiteral("Front"))
    {
        return document->createPiece(name);
    }
    boost::shared_ptr<KivSystem::Piece> garmentPiece(QString const& name = QStringLiteral("Front"))
    {
        return KivSystem::Piece::create(*document, name, true);
    }

    LaybookTest::MarkerFixture marker;
    boost::shared_ptr<KivSystem::Document> document;
};

// A plain piece of that document with its editor open.
struct EditedPiece
{
    ImportFixture f;
    boost::shared_ptr<KivSystem::Piece> piece = f.plainPiece();
    boost::shared_ptr<KivSystem::PieceEditor> editor = KivSystem::Piece::startEdition(piece);

    Groupe_Objet* group() const { return piece->wrappedGroup(); }
    Gabarit_Objet* outline() const { return group()->Premier_Gabarit; }
};

// The ring of an outline, from its first point.
inline std::vector<t_Point_KIV*> ringOf(Gabarit_Objet const* outline)
{
    std::vector<t_Point_KIV*> ring;
    t_Point_KIV* const first = outline->Premier_Vecteur;
    t_Point_KIV* p = first;
    while (p != nullptr) {
        ring.push_back(p);
        p = p->Vecteur_Suivant;
        if (p == first || ring.size() > 100000)
            break;
    }
    return ring;
}

inline std::vector<t_Point_KIV*> freePointsOf(Groupe_Objet const* group)
{
    std::vector<t_Point_KIV*> points;
    for (t_Point_KIV* p = group->Premier_Vecteur; p != nullptr; p = p->Vecteur_Suivant)
        points.push_back(p);
    return points;
}

inline std::vector<Lien_Objet*> linksOf(Groupe_Objet const* group)
{
    std::vector<Lien_Objet*> links;
    for (Lien_Objet* l = group->Premier_Lien; l != nullptr; l = l->Lien_Suivant)
        links.push_back(l);
    return links;
}

inline int outlineCount(Groupe_Objet const* group)
{
    int n = 0;
    for (Gabarit_Objet* g = group->Premier_Gabarit; g != nullptr; g = g->Gabarit_Suivant)
        ++n;
    return n;
}

// Positions of everything a call may add to a group.
struct GroupPicture
{
    std::vector<std::vector<XY>> outlines;
    std::vector<XY> freePoints;
    std::vector<std::pair<XY, XY>> links;
    QStringList texts;
    std::vector<XY> textCentres;

    bool operator==(GroupPicture const& other) const
    {
        return outlines == other.outlines && freePoints == other.freePoints && links == other.links
               && texts == other.texts && textCentres == other.textCentres;
    }
};

inline GroupPicture pictureOf(Groupe_Objet const* group)
{
    GroupPicture picture;
    for (Gabarit_Objet* g = group->Premier_Gabarit; g != nullptr; g = g->Gabarit_Suivant) {
        std::vector<XY> ring;
        for (t_Point_KIV* p : ringOf(g))
            ring.emplace_back(p->x, p->y);
        picture.outlines.push_back(ring);
    }
    for (t_Point_KIV* p : freePointsOf(group))
        picture.freePoints.emplace_back(p->x, p->y);
    for (Lien_Objet* l : linksOf(group))
        picture.links.emplace_back(XY(l->V1->x, l->V1->y), XY(l->V2->x, l->V2->y));
    for (t_Texte_KIV* t : group->Textes) {
        picture.texts << t->content();
        picture.textCentres.emplace_back(t->center()->x, t->center()->y);
    }
    return picture;
}

} // namespace ImportTest
