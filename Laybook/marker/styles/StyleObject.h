#pragma once

// A style of a marker: the link to its pattern file, its grading nest and, per fabric
// it is cut from, its size breakdown; and the drawing's style table, position p (from 0)
// holding style number p + 1. The style owns its link information, its nest and its
// breakdown lists. And the per-style statistics that printing gathers.
//
// The link information's password opened a protected pattern file; it lives in memory
// only and never reaches a file, a log or an exception text.

#include <QString>
#include <QVector>

#include <cstdint>

class QDataStream;
class t_0_Based;
class t_Gradation;

// The record forms of a link, with the link record.
enum e_Format_Data_File_Link : std::int32_t;

namespace KivSystem {

class CDbBreakDownsParTissuTableObject;
class CDbLayerGrandeursObjectTable;
class CDbMarkerDrawing;
class CDbMarkerFileLinkObject;
class CDbNewStyleObject;
class CDbPieceObject;

class CDbStyleObject
{
public:
    // fabricCount lists of sizeCount sizes and layerCount layers. The style takes the
    // nest at the call, also when it throws: FatalError "Unexpected error." for counts
    // below 1, "Unexpected error:fail to add fabric." for a layer count below 1.
    CDbStyleObject(short fabricCount, short sizeCount, short layerCount, t_Gradation* nest);
    // fabricCount positions without list.
    explicit CDbStyleObject(short fabricCount);
    CDbStyleObject(CDbStyleObject const&) = delete;
    CDbStyleObject& operator=(CDbStyleObject const&) = delete;
    ~CDbStyleObject();

    // The constructors' common part; earlier values are not released.
    void Nouveau_Style(t_Gradation* nest);

    // Name and link information.
    QString Get_Style_Name() const;
    QString Nom_Fichier_Original_Link_Info() const;
    void Set_Nom_Fichier_Original_Link_Info(QString name);
    void Avoir_LinkFile(QString* path);
    // A non-empty path also sets the exists flag.
    void Set_FileLink_Info(QString const& path);
    unsigned long Date_Modif_Link_Info();
    void Set_Date_Modif_Link_Info(unsigned long date);
    void Active_Link_Info();
    void UnLink_Info();
    bool Est_Linked();
    QString getLinkedFilePassword() const;
    void setLinkedFilePassword(QString const& password);
    void writeLinkInfo(QDataStream& stream, short version, bool clearLinked);
    void readLinkInfo(QDataStream& stream, short version, e_Format_Data_File_Link format);
    // The current nest is destroyed; null is accepted, the nest held changes nothing.
    void Set_Grading_Style(t_Gradation* nest);
    t_Gradation* Get_Grading_Style() const { return Gradation; }
    bool Est_Un_Style_Block() const;

    // Breakdown lists; positions are 0-based.
    short Get_Nb_LGL() const;
    bool A_Une_Liste_Grandeurs_Layer_Data(short p) const;
    CDbLayerGrandeursObjectTable* Get_LGL(long p);
    void Ajoute_Sur_Liste_De_BreakDowns_Par_Tissu(CDbLayerGrandeursObjectTable* list);
    void Nouvelle_Liste_De_BreakDowns_Par_Tissu_Data();
    short Get_Index_Tissu_L_BreakDowns(short p) const;
    void Set_Index_Tissu_L_BreakDowns(short p, short fabricNumber);
    short Get_Nb_Grandeurs_Style_L_BreakDowns(short p) const;
    short Get_Numero_Grandeur_L_BreakDowns(short p, short size) const;
    void Set_Numero_Grandeur_L_BreakDowns(short p, short size, short number);
    void Get_Appellation_Grandeur_L_BreakDowns(short p, short size, QString& name) const;
    void Set_Appellation_Grandeur_L_BreakDowns(short p, short size, QString name);
    short Get_Qte_BreakDown_Grandeur_Layer(short p, t_0_Based size, t_0_Based layer);
    void Set_Qte_BreakDown_Grandeur_Layer(short p, t_0_Based size, t_0_Based layer, short quantity);
    short Get_Nb_Layers_L_BreakDowns(short p, short size) const;
    void Ajoute_Quantite_Layer_L_BreakDowns(short p, long size);
    void Retire_Quantite_Layer_L_BreakDowns(short p, long size, t_0_Based layer);
    void Retirer_De_Liste_De_BreakDowns_Par_Tissu(t_0_Based p);
    void Redimensionne_L_BreakDowns(short n);
    // The list of a fabric; 3047 for a fabric number below 1.
    CDbLayerGrandeursObjectTable* Trouver_Liste_Grandeurs_Layer(short fabricNumber, short* code);
    bool BreakDowns_Identiques_Du_Style() const;

    bool NS_Match_Ce_Style(CDbNewStyleObject const& description, short fabricNumber, short* code);

    // Owned; never null once constructed.
    CDbMarkerFileLinkObject* Link_Info = nullptr;
    // The style that the merging of block pieces builds.
    bool Bloc_Fusion = false;
    // 1 marks a skin style.
    std::int32_t Sorte = 0;
    // The file version of the pattern file the pieces come from.
    short Version_Patron = 0;
    // Owned; may be null.
    t_Gradation* Gradation = nullptr;
    // Owned; never null once constructed.
    CDbBreakDownsParTissuTableObject* BreakDowns = nullptr;

private:
    // Frees the link information, the lists and the nest.
    void Liberer() noexcept;
};

// Owns its styles.
class CDbStyleObjectTable : public QVector<CDbStyleObject*>
{
public:
    CDbStyleObjectTable() = default;
    CDbStyleObjectTable(CDbStyleObjectTable const&) = delete;
    CDbStyleObjectTable& operator=(CDbStyleObjectTable const&) = delete;
    ~CDbStyleObjectTable();

    // 0-based; std::out_of_range outside the table.
    CDbStyleObject* Get_Style(short position) const;
    // AssertionError for a null style.
    void Ajoute_Un_Style(CDbStyleObject* style);
    // 1-based; std::out_of_range outside the table.
    void Eliminer_Un_Style(short styleNumber);
    CDbLayerGrandeursObjectTable* Trouver_Liste_Grandeurs_Layer_Liste_Styles(short position, short fabricNumber,
                                                                             short* code);
};

// Statistics printing gathers per size: two lengths and an area.
struct CDbGrandeurAttributObject
{
    double Longueur_1 = 0.0;
    double Longueur_2 = 0.0;
    double Aire = 0.0;
};

class CDbStyleAttributObject
{
public:
    explicit CDbStyleAttributObject(short n) : Attributs(n > 0 ? n : 0) {}
    virtual ~CDbStyleAttributObject() = default;

    QVector<CDbGrandeurAttributObject> Attributs;
};

// Five values of its own and one object per style (null: no statistics).
class CDbStylesAttributsObjectTable : public CDbStyleAttributObject
{
public:
    explicit CDbStylesAttributsObjectTable(short styleCount);
    CDbStylesAttributsObjectTable(CDbStylesAttributsObjectTable const&) = delete;
    CDbStylesAttributsObjectTable& operator=(CDbStylesAttributsObjectTable const&) = delete;
    ~CDbStylesAttributsObjectTable() override;

    CDbGrandeurAttributObject* Get_Attribut_Selon_Index(short i);
    void Set_A_Zero_Attribut_Style();

    QVector<CDbStyleAttributObject*> Styles;
};

bool NS_Match_Style_Existant(CDbMarkerDrawing const* drawing, CDbStyleObject* candidate,
                             CDbNewStyleObject const& description, short* code);
void Recalculer_Parametres_Pieces_Grandeurs(CDbMarkerDrawing* drawing, t_Gradation* nest, bool flag,
                                            CDbPieceObject* piece, short* code);

} // namespace KivSystem
