#pragma once

// Guide lines: vertical or horizontal lines across a fabric layer at a position, with
// a label colour and a text, and the ordered table of a layer's lines. A line below
// position -1 is not valid.
//
// The table orders its lines by position, a new line going after those of the same
// position. It owns its lines (Vider and the destructor destroy them), except through
// clear and Extraire_Ligne_Guide, which take lines out without destroying them.

#include "Laybook/marker/objects/MarkerObject.h"

#include <QString>

#include <set>

namespace KivSystem {

class CDbLineObject : public CDbMarkerObject
{
    Q_OBJECT

public:
    // Position 0, label 0, no text; the reader sets the position and the direction.
    explicit CDbLineObject(bool horizontal = true, double position = 0.0);
    // Copies the selected flag, position, label, text and direction.
    CDbLineObject(CDbLineObject& other);
    ~CDbLineObject() override;

    static QString const mObjectName;

    bool isValid() override;
    Rect_Reel boundingRealRect() const override;
    void draw(CDbMarkerDrawing* drawing, DrawContext const& context, short a, short layer) override;
    void Transform(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbMarkPointObject& v) override;
    CDbMarkerObject* clone(bool flag) override;
    void exchangeInfos(CDbMarkerObject* other, short* code) override;
    short addObject(Document* document, CDbTissusObject* fabric, short layer) override;
    short removeObject(Document* document, CDbTissusObject* fabric, short layer) override;
    short replacePiece(Document* document, CDbMarkerObject* other, CDbTissusObject* fabric, short layer) override;
    // Always 1.
    short getWorkSection() const override { return 1; }
    void setWorkSection(short) override {}

    // low <= position <= high.
    bool Ligne_Dans_Intervalle(double low, double high) const { return low <= Position && Position <= high; }
    void Set_Texte(QString text) { Texte = text; }
    void Get_Texte(QString& text) const { text = Texte; }

    // X of a vertical line, y of a horizontal one, in centimetres.
    double Position = 0.0;
    // One of the eight label colours.
    short Label_Couleur = 0;
    QString Texte;
    bool Horizontale = true;
};

class CDbLineTableObject
{
public:
    // Orders by position; equal positions keep their insertion order.
    struct t_Compare_Ligne
    {
        bool operator()(CDbLineObject const* a, CDbLineObject const* b) const { return a->Position < b->Position; }
    };
    typedef std::multiset<CDbLineObject*, t_Compare_Ligne> t_Lignes;

    CDbLineTableObject() = default;
    // New copies of the other's lines.
    CDbLineTableObject(CDbLineTableObject& other);
    CDbLineTableObject& operator=(CDbLineTableObject const&) = delete;
    ~CDbLineTableObject();

    void Inserer(CDbLineObject* line) { Lignes.insert(line); }
    // Destroys every line.
    CDbLineTableObject& Vider();
    // Takes the lines out without destroying them.
    void clear() { Lignes.clear(); }
    void Deselectionner_Lignes();
    void Enlever_Texte_Et_Selection_De_Ligne_guide();
    // No line strictly between the bounds.
    bool Intervalle_libre_pour_Ligne(double low, double high);
    // The first line at that position leaves the table, not destroyed.
    void Extraire_Ligne_Guide(CDbLineObject* line);
    // The line after the first one at exactly that position; none, with a debug
    // message when no line stands there.
    CDbLineObject* Get_Ligne_Suivante(CDbLineObject* line);
    bool A_Ligne_Suivante(CDbLineObject* line);
    // That line's position truncated to 16 bits, saturated. AssertionError when
    // there is no such line.
    short Get_Pos_Suivante(CDbLineObject* line);

    t_Lignes Lignes;

private:
    // The first line at exactly that position, walked in order.
    t_Lignes::iterator Trouver_Meme_Position(CDbLineObject const* line);
};

class CDbLineTableObjectIter
{
public:
    // A null table walks like an empty one.
    explicit CDbLineTableObjectIter(CDbLineTableObject* table);

    bool Suivant(CDbLineObject** out);

private:
    CDbLineTableObject* Table;
    CDbLineTableObject::t_Lignes::iterator Courant;
};

// Copies of the lines from 0 to the length; the caller owns the table. Null for null.
CDbLineTableObject* Copier_Lignes_Pour_Echantillon(CDbLineTableObject* table, double length);
// The first table is tested against b, the second against a; a null table has no line.
bool Au_Moins_Une_Ligne_Dans_Echantillon(CDbLineTableObject* first, CDbLineTableObject* second, double a, double b);
// The area of the pieces still to place on the layer of the 1-based fabric number.
// FatalError "Unexpected error." for a fabric, size table or size record that is not
// there, or a style size whose layer count is not the fabric's.
void Calculer_Somme_Aires_A_Placer_Dans_Layer(CDbMarkerDrawing* drawing, short fabricNumber, short layer, double* sum);
// Shows next to the cursor the efficiency the layer would reach if the marker ended
// at the vertical line.
void Dessine_Efficacite(CDbMarkerDrawing* drawing, short unused, CDbTissusObject* fabric, short layer,
                        CDbLineObject* line);

} // namespace KivSystem
