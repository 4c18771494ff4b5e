#pragma once

// Splitting a closed contour, or the internal points and links of a piece, along a
// vertical or horizontal line. The _X forms split along x = c, the _Y forms along
// y = c; the _Y contour splitter can also fold the lower half onto the upper one.
// Indices handed to the splitters are 1-based.

#include "Laybook/base/IndexTypes.h"

namespace KivSystem {

class CDbLiensObjectTable;
class CDbMarkPointObject;
class CDbVecteursObjectTable;

class t_Splitter_Liste_Vect
{
public:
    // AssertionError for a null list.
    t_Splitter_Liste_Vect(CDbVecteursObjectTable* list, double coordinate, bool fold = false);

    // The part below or left of the line into the first, the rest into the second.
    void Split_Listes(CDbVecteursObjectTable** lowerSide, CDbVecteursObjectTable** upperSide);

    virtual double Get_Coord(short index) const = 0;
    virtual double Get_Autre_Coord(short index) const = 0;
    virtual void Calc_Pt_Inter(short index, CDbMarkPointObject* out) const = 0;
    virtual void Effectue_Fold(CDbVecteursObjectTable* list) const = 0;

    bool Coord_Superieure_A_Split(short index) const;
    bool Coord_Inferieure_A_Split(short index) const;
    // Within 0.00001.
    bool Coord_Egale_Split(short index) const;
    // (coord(k) - c) / (coord(k) - coord(k - 1)).
    double Calc_Facteur(short index) const;

protected:
    // Not owned, not changed.
    CDbVecteursObjectTable* Liste;
    double Coord_Split;
    bool Fold;
};

class t_Splitter_Liste_Vect_X : public t_Splitter_Liste_Vect
{
public:
    t_Splitter_Liste_Vect_X(CDbVecteursObjectTable* list, double x) : t_Splitter_Liste_Vect(list, x) {}

    double Get_Coord(short index) const override;
    double Get_Autre_Coord(short index) const override;
    void Calc_Pt_Inter(short index, CDbMarkPointObject* out) const override;
    // A split along x folds nothing.
    void Effectue_Fold(CDbVecteursObjectTable* list) const override;
};

class t_Splitter_Liste_Vect_Y : public t_Splitter_Liste_Vect
{
public:
    t_Splitter_Liste_Vect_Y(CDbVecteursObjectTable* list, double y, bool fold) : t_Splitter_Liste_Vect(list, y, fold) {}

    double Get_Coord(short index) const override;
    double Get_Autre_Coord(short index) const override;
    void Calc_Pt_Inter(short index, CDbMarkPointObject* out) const override;
    // With fold: mirrored about y = c and reversed.
    void Effectue_Fold(CDbVecteursObjectTable* list) const override;
};

// Internal points and the links between them; link ends are 1-based indices into
// the internal point list.
class t_Splitter_Liens
{
public:
    t_Splitter_Liens(bool keepUpper, double coordinate) : Garder_Cote_Superieur(keepUpper), Coord_Split(coordinate) {}

    // True when the split was done and *code is 0; the kept lists are new.
    bool Fais_Split(CDbVecteursObjectTable* points, CDbLiensObjectTable* links, CDbVecteursObjectTable** keptPoints,
                    CDbLiensObjectTable** keptLinks, short* code);

    // The two points of the split line.
    virtual void Initialise_Int(CDbMarkPointObject* a, CDbMarkPointObject* b) = 0;
    // The point at the 1-based index stays.
    virtual bool Teste_Lien(CDbVecteursObjectTable* points, short index) = 0;

protected:
    bool Garder_Cote_Superieur;
    double Coord_Split;
};

class t_Splitter_Liens_X : public t_Splitter_Liens
{
public:
    t_Splitter_Liens_X(bool keepUpper, double x) : t_Splitter_Liens(keepUpper, x) {}

    void Initialise_Int(CDbMarkPointObject* a, CDbMarkPointObject* b) override;
    bool Teste_Lien(CDbVecteursObjectTable* points, short index) override;
};

class t_Splitter_Liens_Y : public t_Splitter_Liens
{
public:
    t_Splitter_Liens_Y(bool keepUpper, double y) : t_Splitter_Liens(keepUpper, y) {}

    void Initialise_Int(CDbMarkPointObject* a, CDbMarkPointObject* b) override;
    bool Teste_Lien(CDbVecteursObjectTable* points, short index) override;
};

// A point made on a split line carries nothing of the point it was copied from but its
// position and, when kept, its characteristic: characteristic 1, no punch record, flag,
// match state, symmetric end and lift cleared. The punch record is left to its owner.
void Rendre_Point_Simple(CDbMarkPointObject* p, bool keepCharacteristic);

// Below the line into the first result, above into the second; points on the line
// go to both. The source is not changed; the caller owns the results.
void Split_L_Vect_x(CDbVecteursObjectTable* list, CDbVecteursObjectTable** left, CDbVecteursObjectTable** right,
                    double x);
// Above into the first, below into the second; with fold, the second is folded up.
void Split_L_Vect_y(CDbVecteursObjectTable* list, CDbVecteursObjectTable** upper, CDbVecteursObjectTable** lower,
                    double y, bool fold);
bool Split_Liens_Y(CDbVecteursObjectTable* points, CDbLiensObjectTable* links, CDbVecteursObjectTable** keptPoints,
                   CDbLiensObjectTable** keptLinks, bool keepUpper, double y, short* code);
bool Split_Liens_X(CDbVecteursObjectTable* points, CDbLiensObjectTable* links, CDbVecteursObjectTable** keptPoints,
                   CDbLiensObjectTable** keptLinks, bool keepUpper, double x, short* code);

} // namespace KivSystem
