#pragma once

// Per style, the polygon list and the piece-link list a fabric keeps: entry p belongs
// to style number p + 1. The table owns both lists of every entry and, through them,
// the polygons. Members take 0-based positions, the free functions 1-based style numbers.

#include <QVector>

#include <utility>

template <class T>
class t_NIntListe;
class t_1_Based;

namespace KivSystem {

class CDbLiensPiecesTableObject;
class CDbPolygoneTable;
class CDbStyleObjectTable;

class CDbTissuStylesObjectTable
{
public:
    struct CDbTissuStyleObject
    {
        bool operator==(CDbTissuStyleObject const& other) const
        {
            return Polys == other.Polys && Liens_Pieces == other.Liens_Pieces;
        }

        // Owned, with its polygons.
        CDbPolygoneTable* Polys = nullptr;
        // Owned.
        CDbLiensPiecesTableObject* Liens_Pieces = nullptr;
    };

    explicit CDbTissuStylesObjectTable(short n);
    CDbTissuStylesObjectTable(CDbTissuStylesObjectTable const&) = delete;
    CDbTissuStylesObjectTable& operator=(CDbTissuStylesObjectTable const&) = delete;
    ~CDbTissuStylesObjectTable();

    short Get_Nb_Styles() const { return static_cast<short>(Styles->size()); }
    // The new count.
    short Nouveau_Style_Tissu();
    CDbLiensPiecesTableObject* Get_L_Liens_Pieces(short p);
    void Set_L_Liens_Pieces(short p, CDbLiensPiecesTableObject* links);
    bool Lien_Pieces_Existe_Dans_Style_Tissu(short p) const;
    CDbPolygoneTable* Get_L_Polys_Style(short p);
    // AssertionError when the entry already has one.
    CDbPolygoneTable* Creer_Nouvelle_L_Polys_Style(short p);
    void Retirer_Style_Tissu(short p);
    void Purger_Le_Style(CDbTissuStyleObject* entry);
    // After styles were added and removed.
    void Traite_Index_Styles(t_NIntListe<std::pair<short, short>> const& pairs);

private:
    // Owned.
    QVector<CDbTissuStyleObject>* Styles;
};

// 3002 for a negative count.
CDbTissuStylesObjectTable* Nouvelle_Liste_De_N_Styles_Tissu(CDbStyleObjectTable* styles, short* err);
void Detruire_Liste_Styles_Tissu(CDbTissuStylesObjectTable** handle);
// 3077 no table, 3076 a style number past the count plus one.
void Inserer_Dans_Liste_Styles_Tissu(CDbTissuStylesObjectTable* table, t_1_Based styleNumber, short* err);
void Retirer_De_Liste_Styles_Tissu(CDbTissuStylesObjectTable* table, short styleNumber, short* err);
bool Liens_Pieces_Existent_Dans_Style_Tissu(CDbTissuStylesObjectTable* table);

} // namespace KivSystem
