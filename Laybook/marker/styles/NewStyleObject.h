#pragma once

// A description of a style to create: from a pattern or style file, from the
// clipboard or from an existing style, with its grading nest and breakdown lists; the
// table of such descriptions; and the generation of styles from them. The password of
// a protected pattern file never leaves memory.

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class t_0_Based;
class t_Gradation;

namespace KivSystem {

class CDbBreakDownsParTissuTableObject;
class CDbLayerGrandeursObjectTable;
class CDbPieceObject;
class CDbStyleObject;

class CDbNewStyleObject
{
public:
    // Takes the nest, also when it throws; fabricCount breakdown lists are built from
    // it. FatalError "Unexpected error:invalid layers of the size of the new list." for
    // a nest without sizes or a layer count below 1.
    CDbNewStyleObject(QString name, short sourceKind, short patternVersion, long fileFlag, long groupsPosition,
                      t_Gradation* nest, short fabricCount, short layerCount);
    CDbNewStyleObject(QString name, short sourceKind, short patternVersion, long fileFlag, long groupsPosition,
                      t_Gradation* nest, short fabricCount, short layerCount, QList<CDbPieceObject*> pieces);
    // Describes an existing style.
    CDbNewStyleObject(short layerCount, CDbStyleObject* style);
    CDbNewStyleObject(CDbNewStyleObject const&) = delete;
    CDbNewStyleObject& operator=(CDbNewStyleObject const&) = delete;
    // Frees the breakdown lists and the nest; never the pieces.
    ~CDbNewStyleObject();

    short Get_Nb_LGL() const;
    CDbLayerGrandeursObjectTable* Get_LGL(short p);
    CDbLayerGrandeursObjectTable const* Get_LGL(short p) const;
    void Set_Index_Tissu(short p, short fabricNumber);
    void Nouvelle_Liste_BreakDowns();
    int textCodecIndex() const { return Index_Codec; }
    void setTextCodecIndex(int index) { Index_Codec = index; }
    bool Est_Un_New_Style_Block();
    // The style is handed out only when the generation returns; a throw frees it.
    // A list whose sizes hold another layer count ends the generation without error,
    // the later lists left with numbers 0, no names and no garments.
    void Genere_Un_Style(short fabricCount, short layerCount, CDbStyleObject** style);
    void Genere_Un_Style_Special(short fabricCount, short layerCount, CDbStyleObject** style, short* code);

    QString Nom;
    QString Chemin_Alternatif;
    short Version_Patron = 0;
    // -3 from a pattern or style file, 0 otherwise.
    short Sorte_Source = 0;
    long Flag_Fichier = 0;
    int Index_Codec = 0;
    // Byte position of the piece-group count in the pattern file.
    long Position_Groupes = 0;
    // Owned; may be null.
    t_Gradation* Gradation = nullptr;
    // Owned; never null once constructed.
    CDbBreakDownsParTissuTableObject* BreakDowns = nullptr;
    // Not owned.
    QList<CDbPieceObject*> Pieces;
    QString Mot_De_Passe;

private:
    std::unique_ptr<CDbStyleObject> Nouveau_Style_Genere(short fabricCount, short layerCount) const;
};

// Owns its descriptions.
class CDbNewStyleObjectTable : public std::vector<CDbNewStyleObject*>
{
public:
    CDbNewStyleObjectTable() = default;
    CDbNewStyleObjectTable(CDbNewStyleObjectTable const&) = delete;
    CDbNewStyleObjectTable& operator=(CDbNewStyleObjectTable const&) = delete;
    ~CDbNewStyleObjectTable();

    // std::out_of_range outside the table.
    void Retirer_Et_Detruire_Un_New_Style(t_0_Based p);
};

} // namespace KivSystem
