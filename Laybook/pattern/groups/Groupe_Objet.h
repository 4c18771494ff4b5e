#pragma once

// The pattern group, the unit of the pattern model: either a garment piece (piece
// flag set: a piece-information text, a grain line and, when valid, exactly one
// closed outline with its features) or a plain group of pattern objects. Every group
// holds its piece information, piece or not.
//
// The group owns everything beneath it: outlines, free points, links, internal darts,
// texts, trait-tree list, piece information, transfer function, views, mirror and
// template. Outlines, free points, links and internal darts hang in chains headed
// here, each chain with a cursor for the first/next walks. A group belongs to one
// plan, which chains its groups through Groupe_Suivant and does not own them.

#include "Laybook/base/CDbID.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/objects/Objet_KIV.h"
#include "Laybook/support/RGBColor.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <set>
#include <vector>

class CDbPlan;
class Gabarit_Objet;
class Lien_Objet;
class QDataStream;
class t_Document_KIV;
class t_FctTransfert;
class t_FrameSet;
class t_Gest_Frames;
class t_Gestion_Vues;
class t_Gradation;
class t_Infos_Sql;
class t_Miroir;
class t_Pince_Interne;
class t_Point_KIV;
class t_Table_Index;
class t_Texte_KIV;
class t_Trait_Arbre;

enum e_Etat_Coutures : std::int32_t;

// How far a group is locked in place. Stored values above 3 become 3. A whole-group
// translation moves the group only with 1 or 3, unless the caller forces it.
enum e_Lock : std::int32_t { e_Lock_0 = 0, e_Lock_1 = 1, e_Lock_2 = 2, e_Lock_3 = 3 };

// 1 shows the group; other values are set for a while by t_Visibilite_Temporaire_Groupes
// and keep the group out of the walks that take shown groups only.
enum e_Etat_Affichage : std::int32_t { e_Etat_Affiche = 1 };

// Toggling turns 1 into 0 and any other value into 1.
enum e_Mode_Gradation : std::int32_t { e_Mode_Gradation_0 = 0, e_Mode_Gradation_1 = 1 };

// Whether the template group takes part when the group's sub-objects are gathered.
enum e_Inclut_Template : std::int32_t { e_Sans_Template = 0, e_Avec_Template = 1 };

// Where Groupe_Objet::Ajouter_Clone puts an identifier in the clone list.
enum PosInsertion : std::int32_t { PosInsertion_Debut = 0, PosInsertion_Fin = 1 };

// The piece information every group holds: seven strings, the quantity, the
// placement permissions of the piece in a marker, and the grain line.
class CDbPieceInfo
{
public:
    enum e_Piece_Info_String : std::int32_t {
        e_Info_Libre_0 = 0,
        // The piece name.
        e_Info_Nom = 1,
        e_Info_Description = 2,
        e_Info_Libre_3 = 3,
        // Compared when two marker pieces are tested for being identical.
        e_Info_Comparaison = 4,
        // The identifier shown on the marker.
        e_Info_Identifiant = 5,
        // The fabric name; non-printable characters are removed when it is set.
        e_Info_Tissu = 6
    };

    // Seven empty strings, quantity 1, single, and a new grain-line centre of vector
    // type 1. The placement permissions and grain-line data take their values from
    // the first set, copy or read; until then they are false and zero.
    CDbPieceInfo();
    CDbPieceInfo(CDbPieceInfo const&) = delete;
    CDbPieceInfo& operator=(CDbPieceInfo const&) = delete;
    // Destroys the grain-line centre.
    ~CDbPieceInfo();

    // A kind outside 0 to 6 gives the string of kind 0.
    QString& Avoir_String_Info(e_Piece_Info_String type);
    QString Get_Piece_Info_String(e_Piece_Info_String type);
    void Set_Piece_Info_String(e_Piece_Info_String type, QString const& texte);
    bool operator==(CDbPieceInfo const& autre) const;

    QString Strings[7];
    short Quantite = 1;
    // Cut in one orientation rather than as left and right pairs.
    bool Unique = true;
    bool Rotation_Permise = false;
    // Degrees: 45, 90 or 180.
    short Pas_Rotation = 0;
    bool Symetrie_X_Permise = false;
    bool Symetrie_Y_Permise = false;
    bool Rotation_Fine_Permise = false;
    bool Suivi_Du_Double = false;
    bool Double_Sym_X = false;
    bool Fleche_Debut_Droit_Fil = false;
    bool Fleche_Fin_Droit_Fil = false;
    double Rapport_Longueur_Droit_Fil = 0.0;
    // Owned; never null while the piece information lives.
    t_Point_KIV* Vecteur_Centre_Droit_Fil = nullptr;
};

CDbPieceInfo* Nouvelle_Sous_Structure_Piece();
// Nothing for a null pointer.
void Detruire_Sous_Structure_Piece(CDbPieceInfo** info);

class Groupe_Objet : public t_Objet_KIV
{
public:
    // A fresh identifier and every member at its value after construction; a piece
    // gets one new text, its piece-information text.
    explicit Groupe_Objet(bool piece);
    // A copy of the source; the mode decides identifiers, clone data, plan and transfer
    // function. A clone (2) needs its source in its plan's chain. `sans_miroir`: no mirror.
    Groupe_Objet(Groupe_Objet const* source, bool drapeau_gabarits, CDbCopie mode, bool sans_miroir);
    // The same with the source's piece flag as fourth argument.
    Groupe_Objet(Groupe_Objet const* source, bool drapeau_gabarits, CDbCopie mode);
    // Mode 1 (duplicate), outline flag false.
    Groupe_Objet(Groupe_Objet const& source);
    Groupe_Objet& operator=(Groupe_Objet const&) = delete;
    // Purges the group (links, internal darts, outlines, free points, texts, template
    // and trait trees), then frees what it holds directly: piece information, views,
    // transfer function and mirror. Never throws: a failed purge is logged. The group
    // is taken out of its plan before.
    ~Groupe_Objet() override;

    // The group's sub-objects, those of its template included.
    void Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const override;

    // Run only on a group that owns nothing yet: frees nothing.
    void Initialiser_Groupe(bool piece);
    void Initialiser_Groupe(Groupe_Objet const* source, bool drapeau_gabarits, CDbCopie mode, bool sans_miroir);
    // Becoming a piece puts the given text (or a new one) in front; becoming a plain
    // group destroys the first text. Nothing when the flag already has that value.
    bool Sois_Piece(bool piece, t_Texte_KIV* texte);

    // The first outline.
    Gabarit_Objet* Gabarit_Piece() const { return Premier_Gabarit; }
    // Values above 3 store 3.
    void Set_Lock(e_Lock lock);
    // Destroys the mirror held so far.
    void Set_Miroir(t_Miroir* miroir);
    // Destroys the views held so far.
    void Set_Gestion_Vues(t_Gestion_Vues* vues);
    bool Est_Clone() const;
    bool Est_Maitre() const;
    int Get_Nb_Clones() const;
    bool Est_Template() const { return Est_Template_De_Groupe; }
    // Down the template chain too.
    void Set_Plan(CDbPlan* plan);
    void Set_Mode_De_Gradation(e_Mode_Gradation mode);
    e_Mode_Gradation Toggle_Mode_De_Gradation();
    // Always null: the nest is passed to the operations that need one.
    t_Gradation const* Avoir_Gradation() const;
    void Set_Selection(bool selection) { Selectionne = selection; }
    // The second argument has no effect.
    void Set_Selection(bool selection, bool) { Selectionne = selection; }
    RGBColor const* Get_Couleur_Groupe() const { return &Couleur; }
    void Set_Couleur_Groupe(RGBColor couleur) { Couleur = couleur; }
    QString Avoir_Nom() const;
    void Fixer_Nom(QString const& nom);
    // The state of the first outline's seams; 1 without outline.
    e_Etat_Coutures Get_Etat_Coutures() const;
    bool Est_Piece_Valide() const;
    bool Groupe_A_Gabarit_Unique(Gabarit_Objet** gabarit);
    // AssertionError unless the group has exactly one outline.
    Gabarit_Objet* Avoir_Gabarit_Unique();
    Gabarit_Objet const* Avoir_Gabarit_Unique() const;
    // FatalError "Invalid template id." for the unknown identifier.
    bool Avoir_Gabarit_Selon_ID(CDbID id, Gabarit_Objet** gabarit);
    void SetAffichageLigneCOUGrad(bool affichage);
    void InverseAffichageLigneCOUGrad();
    bool GetAffichageLigneCOUGrad();
    void Positionner_Text_Piece_Info(double x, double y);

    // The record.
    void Write(QDataStream& stream, t_Table_Index* table, t_Gradation const* nid, short version);
    void Read(t_Gradation const* nid, QString style, QDataStream& stream, short version, t_FrameSet* frames,
              t_Infos_Sql* infos, t_Gest_Frames* gestion_frames, bool tissu_dans_info, QString* tissu);
    // Keeps only the fabric and piece names.
    void Skip(QDataStream& stream, short version, bool piece, QString& tissu, QString& nom);
    void WriteSections(QDataStream& stream);
    void ReadSections(QDataStream& stream);
    void writeCloneInfo(QDataStream& stream, int version) const;
    void readCloneInfo(QDataStream& stream, int version);
    static void skipCloneInfo(QDataStream& stream, int version);
    // Up to and including the bytes FA CE FA CE.
    static void Skip_Jusqu_A_Delimiteur(QDataStream& stream);

    // Clones and templates. FatalError "Clone fail." for the group's own or the
    // unknown identifier, or another position.
    void Ajouter_Clone(CDbID id, PosInsertion position);
    Groupe_Objet* Avoir_Maitre() const;
    // 1 master, 2 clone of a master, 3 clone of a clone, 4 neither.
    short Get_Statut_Clone() const;
    short Avoir_Generation();
    short Avoir_Generation() const;
    Groupe_Objet* Avoir_Racine();
    Groupe_Objet const* Avoir_Racine() const;
    // Destroys the template held so far and the new one's own template. AssertionError
    // for null, for the group itself, or on a template; nothing for the template held.
    void Set_Template(Groupe_Objet* modele);
    void Purge_Template();
    // The caller owns the template from then on; it takes a fresh identifier.
    Groupe_Objet* Detache_Template();
    // AssertionError for a group in no plan.
    t_Document_KIV* Avoir_Document();

    // Transforms and bounds.
    void Appliquer_Transformation(t_FctTransfert const& transfert);
    void Accumuler_Scale_Sur_Gradation(double sx, double sy);
    void Positionner_Droit_Fil(double x, double y);
    void Centrer_Droit_Fil_Et_Text_Piece_Info();
    void Calculer_Centre(double* x, double* y) const;

    // Links.
    void Attacher_Liens_Selon_Vecteur(t_Point_KIV* vecteur);
    bool Avoir_Lien_Superpose(Lien_Objet* lien, Lien_Objet** superpose);
    bool Transformer_Gabarit_En_Liens(Gabarit_Objet* gabarit, t_Point_KIV* a, t_Point_KIV* b);
    bool Transformer_Gabarits_En_Liens();

    // Sub-objects and identifiers.
    void Ajouter_Sous_Objets_Avec_Ou_Sans_Template(t_NIntListe<t_Objet_KIV*>* liste,
                                                   e_Inclut_Template const& inclut) const;
    t_NIntListe<t_Objet_KIV*> Copier_Mes_Sous_Objects() const;
    // FatalError "Change id error." for a value other than 0 and 1.
    void Changer_Identificateurs(e_Inclut_Template inclut);
    void Recenser_Identificateurs(std::set<CDbID>* identifiants) const;

    // Identifiers of the groups that are clones of this one.
    t_NIntListe<CDbID> Clones;
    // Not owned.
    CDbPlan* Plan = nullptr;
    bool Est_Piece = false;
    // The master of which this group is a clone; unknown when it is none.
    CDbID Maitre = CDbID::ID_Inconnu;
    // Owned: the rotation and translation accumulated since the group was made.
    t_FctTransfert* Fct_Transfert = nullptr;
    // Scale factors accumulated on the grading.
    double Echelle_X = 1.0;
    double Echelle_Y = 1.0;
    e_Lock Lock = e_Lock_3;
    // Owned.
    t_Miroir* Miroir = nullptr;
    // Owned: the template group attached to this group.
    Groupe_Objet* Template = nullptr;
    bool Est_Template_De_Groupe = false;
    bool Selectionne = false;
    e_Etat_Affichage Etat_Affichage = e_Etat_Affiche;
    e_Mode_Gradation Mode_Gradation = e_Mode_Gradation_0;
    // Owned.
    t_Gestion_Vues* Vues = nullptr;
    Rect_Reel Rect_Englobant;
    // The stored rectangle is computed.
    bool Bornes_Calculees = true;
    RGBColor Couleur = {0, 0, 0};
    // Cursor of the outline walk, which moves it on a const group too.
    mutable Gabarit_Objet* Gabarit_Courant = nullptr;
    Gabarit_Objet* Premier_Gabarit = nullptr;
    // The cursor of the free-point walks, which move it on a const group too.
    mutable t_Point_KIV* Vecteur_Courant = nullptr;
    t_Point_KIV* Premier_Vecteur = nullptr;
    Lien_Objet* Lien_Courant = nullptr;
    Lien_Objet* Premier_Lien = nullptr;
    // Owned list of the roots of the trait trees.
    t_NIntListe<t_Trait_Arbre*>* Arbres_Traits = nullptr;
    t_Pince_Interne* Premiere_Pince_Interne = nullptr;
    // Owned; never null while the group lives.
    CDbPieceInfo* Piece_Info = nullptr;
    // Owned; for a piece the first is the piece-information text.
    QList<t_Texte_KIV*> Textes;
    // Next group of the plan's chain; not owned.
    Groupe_Objet* Groupe_Suivant = nullptr;
    // Record sections kept from reading, written back unchanged.
    QMap<unsigned int, QByteArray> Sections;

private:
    // What the group holds directly; shared by the destructor and a constructor that fails.
    void Liberer_Possessions() noexcept;
    // The purge of the chains, the template and the trait trees, for the destructor
    // and a copy that fails: a failure is logged, never thrown.
    void Purger_Sans_Lever() noexcept;
};

Groupe_Objet* Nouveau_Groupe(bool piece);
// False for a null group.
bool Get_Selection_Groupe(Groupe_Objet* groupe);
// Nothing for a null group; true stores lock 0, false lock 3.
void Set_Lock_Groupe(Groupe_Objet* groupe, bool verrouille);
// Black for an index outside 1 to 7.
RGBColor LIB_Get_Label_Couleur(short index);
// Destroys every group of the vector and empties it.
void Vider_Liste_Groupes(std::vector<Groupe_Objet*>* groupes);

// Exchanges the contents of two groups; each keeps its identifier, plan, place in
// the chain, template flag, display state, grading mode and sections.
void Remplacer_Groupe_Par(Groupe_Objet* a, Groupe_Objet* b);
// AssertionError, destroying nothing, for a group a plan's or fabric's chain still
// reaches (a next group, or its plan's chain holds it).
void Detruire_Groupe(Groupe_Objet** groupe);
void Eliminer_Un_Groupe(Groupe_Objet** groupe);

// Selection of the objects of a group (the first form leaves the group's own flag).
void Set_Selection_Objets_Groupe(Groupe_Objet* groupe, bool selection);
void Tout_Selection_Groupe(Groupe_Objet* groupe, bool selection);
void Tout_Selection_Groupe(Groupe_Objet* groupe, bool selection, bool autre);
