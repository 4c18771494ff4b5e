#include "Laybook/marker/text/TextObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/settings/PrefDisplayPrint.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/pattern/objects/Objet_KIV.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/render/MarkerRender.h"
#include "Laybook/support/TextMetrics.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QList>
#include <QString>
#include <QVector>

#include <cmath>
#include <memory>

namespace KivSystem {

QString const CDbTextObject::mObjectName = QStringLiteral("CDbTextObject");

namespace {

// The context the text's messages are translated in.
constexpr char k_Contexte_Texte[] = "KivSystem::CDbTextObject";
// Picking and selection copies take the block with this margin on every side.
constexpr double k_Marge_Selection = 1.5;
// Half the side of the icon square drawn at the centre of a text.
constexpr double k_Demi_Icone = 8.0;
constexpr double k_Cote_Icone = 2 * k_Demi_Icone;
// The display flag under which texts are drawn.
constexpr int k_Drapeau_Textes = 5;

} // namespace

CDbTextObject::CDbTextObject()
{
    Centre.Type_Vecteur = 1;
    setObjectName(mObjectName);
}

CDbTextObject::~CDbTextObject()
{
    destroyTextPath(Chemin);
    // A marker point never frees its punch record; the text owns those of its two
    // points (a centre or path origin of characteristic 5 or 6 has one).
    if (Origine_Chemin.Punch == Centre.Punch)
        Origine_Chemin.Punch = nullptr;
    LIB_Detruire_Punch_Carac(&Centre.Punch);
    LIB_Detruire_Punch_Carac(&Origine_Chemin.Punch);
}

void CDbTextObject::Detruire_Liste_De_Textes(t_NIntListe_Indicee<void*>** list)
{
    KIV_ASSERT(list != nullptr);
    t_NIntListe_Indicee<void*>* liste = *list;
    if (liste == nullptr)
        return;
    void* valeur = nullptr;
    while (liste->Pop(valeur))
        delete static_cast<CDbTextObject*>(valeur);
    delete liste;
    *list = nullptr;
}

Rect_Reel CDbTextObject::boundingRealRect() const
{
    return Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc);
}

void CDbTextObject::draw(CDbMarkerDrawing* drawing, DrawContext const& context, short, short)
{
    CMarkerRender render(context);
    if (!CDbMarkerShareGlobales::instance()->getDisplayPrint().Flag(k_Drapeau_Textes))
        return;
    short code = 0;
    render.drawTextObject(drawing, getWorkSection(), 0.0, this, false, Second_Flag, &code);
}

// The layer is checked before its texts are read; the drag is limited on the selected
// texts of the layer, a copy being measured by its source.
void CDbTextObject::Transform(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbMarkPointObject& v)
{
    KIV_ASSERT(fabric != nullptr);
    double const largeur = fabric->Get_Largeur_Layer_Tissu(layer);
    short const position = static_cast<short>(layer - 1);
    t_Liste_VoidPtr const* const textes = (*fabric->Layers)[position]->Textes;
    KIV_ASSERT(textes != nullptr && textes->Get_Nb_Elements() > 0);
    CTextLayerTableIter iter(*fabric, position);
    Rect_Reel rect;
    for (CDbTextObject* texte : Textes_Du_Parcours(&iter)) {
        if (!texte->Get_Selection())
            continue;
        CDbMarkerObject* const source = texte->cloned();
        rect.Englobe(source != nullptr ? source->boundingRealRect()
                                       : Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Selection));
    }
    short code = 0;
    CDbMarkPointObject fin;
    DbCommun::Retourner_Vect_Trans_Drag(drawing, getWorkSection(), rect, largeur, false, false, v,
                                        CDbMarkerShareGlobales::instance()->getOriginePoint(), &code, &v, &fin);
    if (code != 0)
        KIV_FAIL("Unexpected error:transform fail.");
    Add_Vect_Texte(v);
}

CDbMarkerObject* CDbTextObject::clone(bool)
{
    std::unique_ptr<CDbTextObject> copie(new CDbTextObject());
    // The copy's points get punch records of their own: each text frees its two.
    copie->Centre = Centre;
    copie->Centre.Punch = nullptr;
    copie->Centre.Deep_Copy(Centre);
    copie->Set_Selection(Get_Selection());
    copie->setWorkSection(getWorkSection());
    copie->Alignement = Alignement;
    copie->Taille_Lettre = Taille_Lettre;
    copie->Hauteur_Bloc = Hauteur_Bloc;
    copie->Largeur_Bloc = Largeur_Bloc;
    copie->Origine_Chemin = Origine_Chemin;
    copie->Origine_Chemin.Punch = nullptr;
    copie->Origine_Chemin.Deep_Copy(Origine_Chemin);
    copie->Angle = Angle;
    copie->setPath(Chemin);
    copie->Set_Les_Lignes(Lignes);
    return copie.release();
}

// Anything but a text is left alone, its code included.
void CDbTextObject::exchangeInfos(CDbMarkerObject* other, short* err)
{
    CDbTextObject* const texte = qobject_cast<CDbTextObject*>(other);
    if (texte != nullptr)
        Mk_TEXT_Remplacer_Par(texte, err);
}

short CDbTextObject::addObject(Document* document, CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(document != nullptr);
    return document->addTextObject(this, fabric, layer);
}

short CDbTextObject::removeObject(Document* document, CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(document != nullptr);
    return document->removeTextObject(this, fabric, layer);
}

// The document refuses anything but another text.
short CDbTextObject::replacePiece(Document* document, CDbMarkerObject* other, CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(document != nullptr);
    return document->replaceTextObject(this, qobject_cast<CDbTextObject*>(other), fabric, layer);
}

void CDbTextObject::Get_Dimensions_Carac(short* longest, short* count) const
{
    KIV_ASSERT(longest != nullptr && count != nullptr);
    int lignes = 0;
    int colonnes = 0;
    getDimensions(Lignes, lignes, colonnes);
    *longest = static_cast<short>(colonnes);
    *count = static_cast<short>(lignes);
}

double CDbTextObject::charHeight(short size)
{
    return courierCharHeight(size);
}

double CDbTextObject::charWidth(short size)
{
    return courierCharWidth(size);
}

double CDbTextObject::interline(short size)
{
    return courierInterline(size);
}

void Mk_TEXT_Get_Dimensions_CM(CDbTextObject const& text, double* width, double* height)
{
    KIV_ASSERT(width != nullptr && height != nullptr);
    textBlockSize(text.Lignes, text.Taille_Lettre, width, height);
}

void CDbTextObject::Set_Min_Max(short* code)
{
    KIV_ASSERT(code != nullptr);
    *code = 0;
    Mk_TEXT_Get_Dimensions_CM(*this, &Largeur_Bloc, &Hauteur_Bloc);
}

Rect_Reel CDbTextObject::Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect mode) const
{
    const double marge = mode == e_Affichage_Rect_Selection ? k_Marge_Selection : 0.0;
    const double demiLargeur = Largeur_Bloc / 2 + marge;
    const double demiHauteur = Hauteur_Bloc / 2 + marge;
    return Rect_Reel(Centre.x - demiLargeur, Centre.y + demiHauteur, Centre.x + demiLargeur, Centre.y - demiHauteur);
}

QRectF CDbTextObject::Mk_TEXT_Get_Rect_SICN() const
{
    return QRectF(Centre.x - k_Demi_Icone, Centre.y - k_Demi_Icone, k_Cote_Icone, k_Cote_Icone);
}

bool CDbTextObject::Mk_TEXT_Icone_Est_Visible() const
{
    const Rect_Reel rect = Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Selection);
    const t_Point2D hautGauche(Centre.x - k_Demi_Icone, Centre.y + k_Demi_Icone);
    const t_Point2D basDroite(Centre.x + k_Demi_Icone, Centre.y - k_Demi_Icone);
    return Point_Dans_Rectangle(&hautGauche, &rect) && Point_Dans_Rectangle(&basDroite, &rect);
}

void CDbTextObject::Add_Vect_Texte(CDbMarkPointObject const& v)
{
    Centre.x += v.x;
    Centre.y += v.y;
}

namespace {

// The crossings of one scan line, as single-precision offsets.
constexpr int k_Croisements_Max = 999;
// How far the scan line steps aside when it passes through a vertex and the count
// of crossings comes out odd; a bounded number of steps, so no contour can hold the
// scan for ever.
constexpr double k_Pas_Balayage = 0.00006;
constexpr int k_Pas_Max = 1000;

// Offsets from the centre to the contour along one scan line. scanAcross (the
// abscissa of a vertical scan, the ordinate of a horizontal one) decides which
// segments cross; the offsets are measured from the centre itself. An odd count
// moves the line aside and scans again. False when no even count was reached.
template <class Croise, class Ecart>
bool balayer(CDbVecteursObjectTable const& table, double depart, Croise croise, Ecart ecart, QVector<float>* valeurs)
{
    double ligne = depart;
    for (int pas = 0; pas <= k_Pas_Max; ++pas, ligne -= k_Pas_Balayage) {
        valeurs->clear();
        for (short i = 0; i + 1 < table.Get_Nb_Points(); ++i) {
            CDbMarkPointObject const& a = table[i];
            CDbMarkPointObject const& b = table[static_cast<short>(i + 1)];
            if (croise(a, b, ligne) && valeurs->size() < k_Croisements_Max)
                valeurs->push_back(static_cast<float>(ecart(a, b)));
        }
        if (valeurs->size() % 2 == 0)
            return true;
    }
    valeurs->clear();
    return false;
}

// Sorted, taken in pairs: the first pair of the widest gap. False without a pair.
bool choisirPaire(QVector<float>* valeurs, float* premier, float* second)
{
    if (valeurs->size() < 2)
        return false;
    ShellSort_Real_Mk(valeurs->data(), static_cast<short>(valeurs->size()));
    int meilleure = 0;
    for (int k = 2; k + 1 < valeurs->size(); k += 2) {
        if (std::fabs((*valeurs)[k + 1] - (*valeurs)[k]) > std::fabs((*valeurs)[meilleure + 1] - (*valeurs)[meilleure]))
            meilleure = k;
    }
    *premier = (*valeurs)[meilleure];
    *second = (*valeurs)[meilleure + 1];
    return true;
}

} // namespace

void CDbTextObject::Calcul_Centre_Texte(CDbMarkPointObject* centre, t_Acces_Liste_Vecteurs const& contour,
                                        Rect_Reel const& box)
{
    KIV_ASSERT(centre != nullptr && contour.Get_Table() != nullptr);
    CDbVecteursObjectTable const& table = *contour.Get_Table();
    double const x = centre->x;
    double const y = centre->y;
    QVector<float> valeurs;
    float a = 0.0f;
    float b = 0.0f;

    // Up and down from the centre: the widest stretch inside the contour on its column.
    t_Point2D const depuisCentre(x, y);
    double ty = y;
    if (balayer(
            table, x,
            [](t_Point2D const& p, t_Point2D const& q, double s) {
                return (p.x <= s && s < q.x) || (q.x < s && s <= p.x);
            },
            [&depuisCentre](t_Point2D const& p, t_Point2D const& q) {
                return Distance_Point_Segment_y(depuisCentre, p, q);
            },
            &valeurs)
        && choisirPaire(&valeurs, &a, &b))
        ty = y + (double(a) + double(b)) / 2.0;
    centre->Direction_Notch_Y = static_cast<float>(ty);

    // Then left and right along the row of that point.
    t_Point2D const depuisLigne(x, ty);
    double tx = x;
    double largeur = 0.0;
    if (balayer(
            table, ty,
            [](t_Point2D const& p, t_Point2D const& q, double t) {
                return (p.y <= t && t < q.y) || (q.y < t && t <= p.y);
            },
            [&depuisLigne](t_Point2D const& p, t_Point2D const& q) {
                return Distance_Point_Segment_x(depuisLigne, p, q);
            },
            &valeurs)
        && choisirPaire(&valeurs, &a, &b)) {
        tx = x + (double(a) + double(b)) / 2.0;
        largeur = std::fabs(double(b) - double(a));
    }
    centre->Direction_Notch_X = static_cast<float>(tx);

    // The share of the box's width the label may take, in percent.
    double const largeurBoite = box.Droite - box.Gauche;
    centre->Caracteristique
        = largeurBoite > 0.0 ? static_cast<short>(LIB_Arrondir(largeur / largeurBoite * 100.0)) : short(0);
}

void CDbTextObject::setPath(QList<t_Objet_KIV*> const& objects)
{
    setTextPath(Chemin, objects, k_Contexte_Texte);
}

QVector<t_Point_KIV*> CDbTextObject::pathPoints() const
{
    return textPathPoints(Chemin, k_Contexte_Texte);
}

QVector<CDbTextObject::Character> CDbTextObject::decompose(QString const& text, double, double, int size,
                                                           QFlags<Qt::AlignmentFlag> alignment,
                                                           QVector<Point2D> const& points)
{
    return breakPathTexts(text, size, alignment, points);
}

QVector<CDbTextObject::Character> CDbTextObject::breakUp(QString const& text, double width, double height, int size,
                                                         QFlags<Qt::AlignmentFlag> alignment,
                                                         QVector<t_Point_KIV*> const& points)
{
    return decompose(text, width, height, size, alignment, distinctPathPositions(points));
}

// The path as stored, not moved to the centre point.
QVector<CDbTextObject::Character> CDbTextObject::breakUp() const
{
    if (Chemin.size() < 2)
        return {};
    return breakUp(Lignes.join(QLatin1Char('\n')), charWidth(Taille_Lettre), charHeight(Taille_Lettre), Taille_Lettre,
                   QFlags<Qt::AlignmentFlag>::fromInt(Alignement), pathPoints());
}

} // namespace KivSystem
