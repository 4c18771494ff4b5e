/*
 * Guide lines of a marker, each vertical at an x or horizontal at a y, and the table that owns
 * them in order of position. A line can be moved or exchanged in place, which may upset that
 * order, so the table finds and removes lines by walking rather than by key. Adding, removing and
 * replacing are passed on to the document. Moving a vertical line with Ctrl held can show a tip
 * with the fabric's efficiency at that position, worked out from the summed areas of the pieces to
 * place.
 */
#include "Laybook/marker/objects/LineObject.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/units/KivLocale.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/VueLignesGuides.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/render/MarkerRender.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QtDebug>

#include <cmath>
#include <utility>

namespace KivSystem {

namespace {

// Lines below it are not valid.
constexpr double k_Position_Minimale = -1.0;
// The rectangle of a line is 4 wide (vertical) or high (horizontal).
constexpr double k_Demi_Epaisseur = 2.0;
// The view filter's category of guide lines.
constexpr unsigned int k_Categorie_Lignes_Guides = 0x10000;
// In percent; a result at or below it shows no tip.
constexpr double k_Efficacite_Minimale = 0.00006;
// The line height of the tip's font; the tip stands two lines below the cursor.
constexpr double k_Hauteur_Font = 9.0;

} // namespace

QString const CDbLineObject::mObjectName = QStringLiteral("CDbLineObject");

CDbLineObject::CDbLineObject(bool horizontal, double position) : Position(position), Horizontale(horizontal)
{
    setObjectName(mObjectName);
}

// The base part is built afresh, so the selection and the object name have to be set by hand.
CDbLineObject::CDbLineObject(CDbLineObject& other)
    : Position(other.Position), Label_Couleur(other.Label_Couleur), Texte(other.Texte), Horizontale(other.Horizontale)
{
    Set_Selection(other.Get_Selection());
    setObjectName(mObjectName);
}

CDbLineObject::~CDbLineObject() = default;

CDbLineTableObject::CDbLineTableObject(CDbLineTableObject& other)
{
    // Each line is duplicated because both tables delete their lines. The source is walked in its
    // own order, so the end is the fitting insertion hint.
    for (CDbLineObject* ligne : other.Lignes)
        Lignes.insert(Lignes.end(), new CDbLineObject(*ligne));
}

CDbLineTableObject::~CDbLineTableObject()
{
    Vider();
}

CDbLineTableObject& CDbLineTableObject::Vider()
{
    for (CDbLineObject* ligne : Lignes)
        delete ligne;
    Lignes.clear();
    return *this;
}

// A null table is accepted and gives an iteration with no lines.
CDbLineTableObjectIter::CDbLineTableObjectIter(CDbLineTableObject* table) : Table(table)
{
    if (Table != nullptr)
        Courant = Table->Lignes.begin();
}

// A position that is not a number fails the comparison and is invalid too.
bool CDbLineObject::isValid()
{
    return Position >= k_Position_Minimale;
}

// Depends on the active view; without one the answer is a rectangle marked empty. The corners go
// in as left, top, right, bottom with y growing upwards, so a horizontal line at 30 spans from 32
// down to 28.
Rect_Reel CDbLineObject::boundingRealRect() const
{
    Rect_Reel vide(0.0, 0.0, 0.0, 0.0);
    vide.Vide = true;
    t_Vue_Lignes_Guides vue;
    if (!Lecteur_Vue_Lignes().Vue_Active(&vue))
        return vide;
    if (Horizontale) {
        // The right edge of the visible part, scaled: x 100, width 400 and scale 0.5 give 250.
        double const droite = (vue.Visible.x() + vue.Visible.width()) * vue.Echelle_Horizontale;
        return Rect_Reel(0.0, Position + k_Demi_Epaisseur, droite, Position - k_Demi_Epaisseur);
    }
    // A drawing with no fabric or no layer has no width to span.
    if (vue.Dessin == nullptr)
        return vide;
    CDbTissusObject* tissu = vue.Dessin->Avoir_Tissu_Courant();
    short code = 0;
    short couche = 0;
    vue.Dessin->Document_Est_En_Mode_Mono_Layer(&code, &couche);
    // A nonzero code means that the current layer could not be told, so couche must not be used
    // for the width.
    if (tissu == nullptr || code != 0)
        return vide;
    double const largeur = tissu->Get_Largeur_Layer_Tissu(couche);
    return Rect_Reel(Position - k_Demi_Epaisseur, largeur, Position + k_Demi_Epaisseur, 0.0);
}

// The filter is asked first, so hidden guide lines need neither a drawing nor a current fabric.
void CDbLineObject::draw(CDbMarkerDrawing* drawing, DrawContext const& context, short, short layer)
{
    if (!context.filter.isVisible(k_Categorie_Lignes_Guides))
        return;
    KIV_ASSERT(drawing != nullptr);
    CDbTissusObject* tissu = drawing->Avoir_Tissu_Courant();
    KIV_ASSERT(tissu != nullptr);
    short code = 0;
    short courante = 0;
    bool const monoLayer = drawing->Document_Est_En_Mode_Mono_Layer(&code, &courante);
    // In single-layer mode the width comes from the document's current layer, not from the layer
    // passed in.
    double const largeur = tissu->Get_Largeur_Layer_Tissu(monoLayer ? courante : layer);
    CMarkerRender(context).drawLineObject(drawing, 1, largeur, this, monoLayer, 0.0, 0.0);
}

// Only the part of the move across the line counts: y for a horizontal line, x for a vertical one.
// Locked guide lines stay put.
void CDbLineObject::Transform(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbMarkPointObject& v)
{
    KIV_ASSERT(drawing != nullptr);
    if (drawing->getLockGuidesLine())
        return;
    Position += Horizontale ? v.y : v.x;
    if (Horizontale || !Second_Flag)
        return;
    Qt::KeyboardModifiers const touches = Lecteur_Vue_Lignes().Modificateurs();
    // Ctrl without Alt asks for the efficiency tip; it is drawn after the move, so it reflects the
    // new position.
    if (!touches.testFlag(Qt::AltModifier) && touches.testFlag(Qt::ControlModifier))
        Dessine_Efficacite(drawing, 1, fabric, layer, this);
}

CDbMarkerObject* CDbLineObject::clone(bool)
{
    return new CDbLineObject(*this);
}

// Swaps contents while both objects stay where they are, so pointers to them remain valid but a
// table's order may no longer match the positions. An object that is not a guide line changes
// nothing.
void CDbLineObject::exchangeInfos(CDbMarkerObject* other, short*)
{
    auto* autre = qobject_cast<CDbLineObject*>(other);
    if (autre == nullptr)
        return;
    std::swap(Position, autre->Position);
    bool const selection = Get_Selection();
    Set_Selection(autre->Get_Selection());
    autre->Set_Selection(selection);
    std::swap(Label_Couleur, autre->Label_Couleur);
    Texte.swap(autre->Texte);
    std::swap(Horizontale, autre->Horizontale);
}

short CDbLineObject::addObject(Document* document, CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(document != nullptr);
    return document->addLineObject(this, fabric, layer);
}

short CDbLineObject::removeObject(Document* document, CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(document != nullptr);
    return document->removeLineObject(this, fabric, layer);
}

short CDbLineObject::replacePiece(Document* document, CDbMarkerObject* other, CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(document != nullptr);
    // The cast yields null when the other object is not a guide line, and the document then
    // receives that null.
    return document->replaceLineObject(this, qobject_cast<CDbLineObject*>(other), fabric, layer);
}

void CDbLineTableObject::Deselectionner_Lignes()
{
    for (CDbLineObject* ligne : Lignes)
        ligne->Set_Selection(false);
}

void CDbLineTableObject::Enlever_Texte_Et_Selection_De_Ligne_guide()
{
    for (CDbLineObject* ligne : Lignes) {
        ligne->Set_Selection(false);
        ligne->Set_Texte(QString());
    }
}

// Lines exactly on either bound do not count: for 10 to 20, a line at 15 blocks the interval,
// while lines at 10 and 20 leave it free.
bool CDbLineTableObject::Intervalle_libre_pour_Ligne(double low, double high)
{
    for (CDbLineObject const* ligne : Lignes) {
        double const p = ligne->Position;
        // Stopping here relies on ascending positions.
        if (p >= high)
            break;
        if (low < p)
            return false;
    }
    return true;
}

// Takes out the first line at an equal position, which need not be the very object passed in. The
// removed line is not deleted, so someone else must own it from then on; without a match nothing
// happens.
void CDbLineTableObject::Extraire_Ligne_Guide(CDbLineObject* line)
{
    KIV_ASSERT(line != nullptr);
    // Walked in order: a position changed in place leaves the set out of order, and a
    // lookup by key could then miss the line.
    for (auto it = Lignes.begin(); it != Lignes.end(); ++it) {
        if (Sont_Egaux((*it)->Position, line->Position)) {
            Lignes.erase(it);
            return;
        }
    }
}

CDbLineTableObject::t_Lignes::iterator CDbLineTableObject::Trouver_Meme_Position(CDbLineObject const* line)
{
    t_Compare_Ligne const avant;
    for (auto it = Lignes.begin(); it != Lignes.end(); ++it) {
        // Two lines match when the table's ordering puts neither before the other.
        if (!avant(*it, line) && !avant(line, *it))
            return it;
    }
    return Lignes.end();
}

// Null both for the last line and for one whose position is not in the table.
CDbLineObject* CDbLineTableObject::Get_Ligne_Suivante(CDbLineObject* line)
{
    KIV_ASSERT(line != nullptr);
    auto it = Trouver_Meme_Position(line);
    if (it == Lignes.end()) {
        qDebug("It's the last line.");
        return nullptr;
    }
    ++it;
    return it == Lignes.end() ? nullptr : *it;
}

bool CDbLineTableObject::A_Ligne_Suivante(CDbLineObject* line)
{
    return Get_Ligne_Suivante(line) != nullptr;
}

// Here the line must be in the table and have a successor, or an assertion fails; A_Ligne_Suivante
// tells beforehand.
short CDbLineTableObject::Get_Pos_Suivante(CDbLineObject* line)
{
    KIV_ASSERT(line != nullptr);
    auto it = Trouver_Meme_Position(line);
    KIV_ASSERT(it != Lignes.end());
    ++it;
    KIV_ASSERT(it != Lignes.end());
    // Positions come from files: one beyond the 16-bit range saturates.
    return Tronquer_Int16_Sature((*it)->Position);
}

// At the end it answers false and leaves out untouched.
bool CDbLineTableObjectIter::Suivant(CDbLineObject** out)
{
    KIV_ASSERT(out != nullptr);
    if (Table == nullptr || Courant == Table->Lignes.end())
        return false;
    *out = *Courant;
    ++Courant;
    return true;
}

namespace {

bool Ligne_Existe_Dans_Intervalle(CDbLineTableObject& table, double high)
{
    CDbLineTableObjectIter lignes(&table);
    CDbLineObject* ligne = nullptr;
    while (lignes.Suivant(&ligne)) {
        if (ligne->Ligne_Dans_Intervalle(0.0, high))
            return true;
    }
    return false;
}

} // namespace

// The caller owns the copy. A null table gives null, whereas a table with no line between 0 and
// length gives an empty table.
CDbLineTableObject* Copier_Lignes_Pour_Echantillon(CDbLineTableObject* table, double length)
{
    if (table == nullptr)
        return nullptr;
    auto* copie = new CDbLineTableObject;
    for (CDbLineObject* ligne : table->Lignes) {
        if (ligne->Ligne_Dans_Intervalle(0.0, length))
            copie->Lignes.insert(copie->Lignes.end(), new CDbLineObject(*ligne));
    }
    return copie;
}

// The limits are crossed: the first table is checked up to b and the second up to a. A null table
// counts as having no line.
bool Au_Moins_Une_Ligne_Dans_Echantillon(CDbLineTableObject* first, CDbLineTableObject* second, double a, double b)
{
    return (first != nullptr && Ligne_Existe_Dans_Intervalle(*first, b))
        || (second != nullptr && Ligne_Existe_Dans_Intervalle(*second, a));
}

// Adds up garments × piece quantity × area over every piece and size of the fabric. The total is
// built in a local, so a failure part-way leaves sum at 0.
void Calculer_Somme_Aires_A_Placer_Dans_Layer(CDbMarkerDrawing* drawing, short fabricNumber, short layer, double* sum)
{
    KIV_ASSERT(drawing != nullptr && sum != nullptr);
    *sum = 0.0;
    // The fabric number is 1-based, the drawing's lookup 0-based.
    CDbTissusObject* tissu = drawing->Avoir_Tissu(static_cast<short>(fabricNumber - 1));
    if (tissu == nullptr)
        KIV_FAIL("Unexpected error.");
    short const nbCouches = tissu->Layers != nullptr ? static_cast<short>(tissu->Layers->size()) : 0;
    double somme = 0.0;
    for (CDbPieceObject* piece = tissu->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        short code = 0;
        CDbLayerGrandeursObjectTable* grandeurs = drawing->Trouver_Liste_Grandeurs_Layer(
            static_cast<short>(piece->Get_No_Style_Piece() - 1), fabricNumber, &code);
        if (code != 0 || grandeurs == nullptr)
            KIV_FAIL("Unexpected error.");
        for (short i = 1; i <= piece->Get_Nombre_De_Grandeurs_Piece(); ++i) {
            // A size that the style lists must have as many layers as the fabric; sizes beyond the
            // style's list skip this check. The style's sizes are indexed from 0, the piece's from
            // 1.
            if (grandeurs->Get_Nb_Grandeurs_Style() >= i
                && grandeurs->Get_Grandeur_Style(i - 1)->Get_Nb_Layers() != nbCouches)
                KIV_FAIL("Unexpected error.");
            short const vetements = grandeurs->Quantite_Vetement_Par_Grandeur(tissu, layer, piece, i);
            // Leaving here comes before the size is fetched, so a missing size is an error only
            // when garments call for it.
            if (vetements == 0)
                continue;
            CDbPieceGrandeurObject const* grandeur = piece->Get_Piece_Grandeur(i);
            if (grandeur == nullptr)
                KIV_FAIL("Unexpected error.");
            short const pieces = static_cast<short>(vetements * piece->Get_KIV_Piece_Quantite());
            double aire = pieces * grandeur->Aire;
            // A piece not flagged simple counts double: 3 garments with quantity 2 and area 10
            // make 60, or 120 for such a piece.
            if (!piece->Get_KIV_Piece_Simple())
                aire *= 2.0;
            somme += aire;
        }
    }
    *sum = somme;
}

void Dessine_Efficacite(CDbMarkerDrawing* drawing, short, CDbTissusObject* fabric, short layer, CDbLineObject* line)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && line != nullptr);
    double const largeur = fabric->Get_Largeur_Layer_Tissu(layer);
    // Handed on as the 1-based fabric number that the area sum expects.
    short const numero = drawing->getTissusTable().Trouve_Index_Tissus_Par_Tissu_Hdl(fabric);
    double aire = 0.0;
    Calculer_Somme_Aires_A_Placer_Dans_Layer(drawing, numero, layer, &aire);
    // The line's position stands for the length used, the layer's width for the other dimension.
    // The result is in percent, while the formatter takes a fraction, so 85 goes in as 0.85.
    double const e = fabric->Retourne_Facteur_Efficacite_Placement(largeur, line->Position, aire);
    QString const texte = KivLocale().formatPercentage(e / 100.0, KivLocale::ShowUnitIfInlined);
    // Written as a negated range so that a result that is not a number also shows no tip.
    if (!(e > k_Efficacite_Minimale && e <= 100.0))
        return;
    CDbLecteurVueLignes& lecteur = Lecteur_Vue_Lignes();
    t_Vue_Lignes_Guides vue;
    if (!lecteur.Vue_Active(&vue))
        return;
    // The tip goes below the cursor, kept within the visible part of the view.
    double const ry = std::floor(vue.Curseur.y() + 0.5);
    short y = Tronquer_Int16_Sature(ry + 2.0 * k_Hauteur_Font);
    QRectF const& visible = vue.Visible;
    // With a visible part from 100 to 600, a cursor at 50 puts the tip at 68, above the top, so it
    // moves to 106; a cursor at 650 is past the bottom, so it moves to 591. The bottom test looks
    // at the cursor, not at the tip.
    if (visible.y() > y)
        y = Tronquer_Int16_Sature(visible.y() + 6.0);
    else if (ry > visible.y() + visible.height())
        y = Tronquer_Int16_Sature(visible.y() + visible.height() - 9.0);
    lecteur.Montrer_Info(QPointF(line->Position, y), texte);
}

} // namespace KivSystem
