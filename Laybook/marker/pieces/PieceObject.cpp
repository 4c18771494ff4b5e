/*
 * Creates, copies, chains, exchanges and destroys marker pieces, and answers questions about their
 * placement settings and sizes. Placement settings are not fields of the piece: the accessors
 * reach them through Info_De in the group's piece information, while sizes, blocking and cut-down
 * records hang on the piece itself. The plain constructor leaves the blocking record null; the two
 * factories add one, and a piece needs it before it can be copied or asked whether it is blocked.
 * Destruction and a failed copy share one release routine, so an owned field added to the class
 * has to be freed there.
 */
#include "Laybook/marker/pieces/PieceObject.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "Laybook/support/LibStrings.h"

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <utility>

namespace KivSystem {

namespace {

// What the piece itself owns beside its group; the destructor and a copy that fails
// half-way both free it.
void Liberer_Champs_Piece(CDbPieceObject& piece) noexcept
{
    // Deleting a part piece runs its own destructor and so comes back here for that piece's
    // fields. Each pointer is set to null after its delete, which makes a second call on the same
    // piece harmless.
    delete piece.Piece_CutDown_Un;
    piece.Piece_CutDown_Un = nullptr;
    delete piece.Piece_CutDown_Deux;
    piece.Piece_CutDown_Deux = nullptr;
    delete piece.Blocking;
    piece.Blocking = nullptr;
    delete piece.Linked_Block;
    piece.Linked_Block = nullptr;
    delete piece.Pos_Cut_Down;
    piece.Pos_Cut_Down = nullptr;
    // This destroys the size records themselves, not just the list. A piece that borrows another
    // piece's records must have its list replaced before it gets here, as Detruire_Piece_Tempo
    // does.
    piece.Grandeurs.clearContents();
}

// The copy reads the source's blocking record: a source it cannot copy is refused
// before the group copy builds anything.
CDbPieceObject* Source_De_Copie(CDbPieceObject* source)
{
    KIV_ASSERT(source != nullptr && source->Get_Valeur_Blocking_Piece() != nullptr);
    return source;
}

// The placement defaults of a new marker piece, where the group's piece information
// has others.
void Mettre_Defauts_Piece(CDbPieceInfo& info)
{
    info.Quantite = 0;
    info.Pas_Rotation = 90;
    info.Unique = true;
    info.Rotation_Permise = true;
    info.Symetrie_X_Permise = true;
    info.Symetrie_Y_Permise = true;
    info.Rotation_Fine_Permise = true;
    info.Suivi_Du_Double = false;
    info.Double_Sym_X = true;
}

// The piece is const but the result is not: the information sits behind a pointer, so getters and
// setters can share this one checked access.
CDbPieceInfo& Info_De(CDbPieceObject const& piece)
{
    KIV_ASSERT(piece.Piece_Info != nullptr);
    return *piece.Piece_Info;
}

} // namespace

CDbPieceObject::CDbPieceObject(bool withOutline) : Groupe_Objet(true)
{
    // Building the group as a piece is what provides Piece_Info; it is dereferenced here without a
    // check, so the base constructor has to run with true.
    Mettre_Defauts_Piece(*Piece_Info);
    if (withOutline)
        Ajouter_Un_Gabarit_Au_Groupe(this, Nouveau_Gabarit());
}

// The copy gets its own blocking, cut-down and size records. Part pieces and the linked block are
// not taken over: those pointers stay null in the copy.
CDbPieceObject::CDbPieceObject(CDbPieceObject* source, bool withoutLists, CDbCopie mode)
    : Groupe_Objet(Source_De_Copie(source), false, mode)
{
    // The group's destructor runs for a copy that fails here, this class's does not.
    try {
        // The copy starts outside any chain. If it kept a link to the source's successor,
        // destroying a list headed by the copy would also destroy pieces of the source's chain.
        Groupe_Suivant = nullptr;
        No_Style = source->No_Style;
        CDbPieceInfo const& from = Info_De(*source);
        CDbPieceInfo& to = Info_De(*this);
        to.Quantite = from.Quantite;
        to.Pas_Rotation = from.Pas_Rotation;
        to.Unique = from.Unique;
        to.Rotation_Permise = from.Rotation_Permise;
        to.Symetrie_X_Permise = from.Symetrie_X_Permise;
        to.Symetrie_Y_Permise = from.Symetrie_Y_Permise;
        to.Rotation_Fine_Permise = from.Rotation_Fine_Permise;
        to.Suivi_Du_Double = from.Suivi_Du_Double;
        to.Double_Sym_X = from.Double_Sym_X;
        Copier_Rect_Tel_Quel(Aire_Recuperable, source->Aire_Recuperable);
        Copier_Rect_Tel_Quel(Distance_Max_Creux, source->Distance_Max_Creux);
        Est_Symetrique_X = source->Est_Symetrique_X;
        Est_Symetrique_Y = source->Est_Symetrique_Y;
        Auto_Sym_X = source->Auto_Sym_X;
        Auto_Sym_Y = source->Auto_Sym_Y;
        Auto_Rot_180 = source->Auto_Rot_180;
        Auto_Rot_90 = source->Auto_Rot_90;

        // The copy stands in no block; a source whose copy still holds a blocking is
        // marked as blocked with a block index of its own.
        Blocking = new CDbBlockingObject(*source->Blocking);
        Blocking->Set_Aucun_Blocking();
        if (A_Blocking_Piece())
            source->Blocking->Relation = 3;
        // Both pieces delete their cut-down record, so the copy needs a duplicate; sharing the
        // pointer would free it twice. A source without one leaves the copy's pointer null.
        if (source->Pos_Cut_Down != nullptr)
            Dupliquer_Le_Cut_Down(source->Pos_Cut_Down, &Pos_Cut_Down);

        // Room is reserved first so that an append does not have to allocate. If an append failed,
        // the record just made would be in no list yet and the cleanup below could not find it.
        Grandeurs.reserve(source->Grandeurs.size());
        // A null entry is copied as null rather than skipped, so a size index means the same size
        // in the copy as in the source.
        for (CDbPieceGrandeurObject* record : source->Grandeurs)
            Grandeurs.append(record != nullptr ? Nouveau_Piece_Grandeur(record, withoutLists) : nullptr);
        Mettre_Strings_KIV_Piece_Info();
    } catch (...) {
        // Fields already filled are freed and the others are still null, so the release works from
        // whichever step failed.
        Liberer_Champs_Piece(*this);
        throw;
    }
}

CDbPieceObject::~CDbPieceObject()
{
    Liberer_Champs_Piece(*this);
}

// The cast gives null both at the end of the chain and before a group of another class, so a walk
// using this method stops at either.
CDbPieceObject* CDbPieceObject::Get_Piece_Suivante() const
{
    return dynamic_cast<CDbPieceObject*>(Groupe_Suivant);
}

void CDbPiecesObjectTable::clearContents()
{
    // Null entries are allowed, since deleting null does nothing. The list is emptied afterwards
    // so that no destroyed piece stays reachable through it.
    for (CDbPieceObject* piece : *this)
        delete piece;
    clear();
}

void Detruire_Liste_Pieces(CDbPieceObject** head)
{
    KIV_ASSERT(head != nullptr);
    // The head moves on before the piece is deleted, because the link is read from the piece
    // itself. The link is then cut, so each piece is destroyed alone. The caller's head ends up
    // null.
    while (*head != nullptr) {
        CDbPieceObject* piece = *head;
        *head = piece->Get_Piece_Suivante();
        piece->Set_Piece_Suivante(nullptr);
        delete piece;
    }
}

void Detruire_Piece_Tempo(CDbPieceObject** handle)
{
    KIV_ASSERT(handle != nullptr);
    CDbPieceObject* piece = *handle;
    if (piece == nullptr)
        return;
    // These three records belong to the temporary piece even though its sizes do not. They are set
    // to null because the destructor run by the final delete frees the same fields again.
    delete piece->Blocking;
    piece->Blocking = nullptr;
    delete piece->Linked_Block;
    piece->Linked_Block = nullptr;
    delete piece->Pos_Cut_Down;
    piece->Pos_Cut_Down = nullptr;
    // The size records belong to the piece the list was taken from.
    piece->Set_Liste_De_Grandeurs_Piece(CDbPieceGrandeurObjectsTable());
    delete piece;
    *handle = nullptr;
}

CDbPieceObject* CDbPieceObject::Create_Piece_Vide()
{
    // The smart pointer frees the piece if making the blocking record throws; ownership passes to
    // the caller at the release. The size list is still empty, so no size index is valid yet.
    std::unique_ptr<CDbPieceObject> piece(new CDbPieceObject(false));
    Mettre_Defauts_Piece(*piece->Piece_Info);
    piece->Blocking = new CDbBlockingObject();
    piece->Blocking->Garder_Crans = false;
    return piece.release();
}

CDbPieceObject* Nouvelle_Piece_Pour_Lecture(short layerCount, short sizeCount, bool withOutline, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    // A piece for reading must have at least one size. The test comes before anything is
    // allocated, so the null result leaves nothing to free.
    if (sizeCount < 1) {
        *err = kErreurHorsLimites;
        return nullptr;
    }
    // A size record that cannot be made (a negative layer count) takes the piece with it.
    std::unique_ptr<CDbPieceObject> piece(new CDbPieceObject(withOutline));
    piece->Blocking = new CDbBlockingObject();
    piece->Blocking->Garder_Crans = true;
    // As in the copy constructor, reserving keeps a new record from being lost in a failing
    // append. With 2 layers and 3 sizes, the loop makes three records with two zero quantities per
    // hand, reached as sizes 1 to 3.
    piece->Grandeurs.reserve(sizeCount);
    for (short i = 0; i < sizeCount; ++i)
        piece->Grandeurs.append(Nouveau_Piece_Grandeur(layerCount));
    return piece.release();
}

bool CDbPieceObject::A_Blocking_Piece()
{
    KIV_ASSERT(Blocking != nullptr);
    return Blocking->Un_Blocking_Existe();
}

RGBColor CDbPieceObject::Get_Couleur_Piece() const
{
    return *Get_Couleur_Groupe();
}

void CDbPieceObject::Set_Couleur_Piece(RGBColor colour)
{
    Set_Couleur_Groupe(colour);
}

bool CDbPieceObject::A_Gabarit_Unique(Gabarit_Objet** outline)
{
    return Groupe_A_Gabarit_Unique(outline);
}

short CDbPieceObject::Get_KIV_Piece_Quantite() const
{
    return Info_De(*this).Quantite;
}

void CDbPieceObject::Set_KIV_Piece_Quantite(short quantity)
{
    Info_De(*this).Quantite = quantity;
}

bool CDbPieceObject::Get_KIV_Piece_Simple() const
{
    return Info_De(*this).Unique;
}

void CDbPieceObject::Set_KIV_Piece_Simple(bool single)
{
    Info_De(*this).Unique = single;
}

bool CDbPieceObject::Get_KIV_Piece_Rotation_On() const
{
    return Info_De(*this).Rotation_Permise;
}

void CDbPieceObject::Set_KIV_Piece_Rotation_On(bool allowed)
{
    Info_De(*this).Rotation_Permise = allowed;
}

short CDbPieceObject::Get_KIV_Rotation_Degre() const
{
    return Info_De(*this).Pas_Rotation;
}

void CDbPieceObject::Set_KIV_Rotation_Degre(short step)
{
    Info_De(*this).Pas_Rotation = step;
}

bool CDbPieceObject::Get_KIV_Piece_Sym_X_On() const
{
    return Info_De(*this).Symetrie_X_Permise;
}

void CDbPieceObject::Set_KIV_Piece_Sym_X_On(bool allowed)
{
    Info_De(*this).Symetrie_X_Permise = allowed;
}

bool CDbPieceObject::Get_KIV_Piece_Sym_Y_On() const
{
    return Info_De(*this).Symetrie_Y_Permise;
}

void CDbPieceObject::Set_KIV_Piece_Sym_Y_On(bool allowed)
{
    Info_De(*this).Symetrie_Y_Permise = allowed;
}

bool CDbPieceObject::Get_KIV_Piece_Rot_Fine_On() const
{
    return Info_De(*this).Rotation_Fine_Permise;
}

void CDbPieceObject::Set_KIV_Piece_Rot_Fine_On(bool allowed)
{
    Info_De(*this).Rotation_Fine_Permise = allowed;
}

bool CDbPieceObject::Get_KIV_Suivi_Du_Double_On() const
{
    return Info_De(*this).Suivi_Du_Double;
}

void CDbPieceObject::Set_KIV_Suivi_Du_Double_On(bool follow)
{
    Info_De(*this).Suivi_Du_Double = follow;
}

bool CDbPieceObject::Get_KIV_Double_Sym_X_On() const
{
    return Info_De(*this).Double_Sym_X;
}

void CDbPieceObject::Set_KIV_Double_Sym_X_On(bool symmetric)
{
    Info_De(*this).Double_Sym_X = symmetric;
}

QString CDbPieceObject::Get_KIV_Piece_String(CDbPieceInfo::e_Piece_Info_String kind) const
{
    return Info_De(*this).Get_Piece_Info_String(kind);
}

void CDbPieceObject::Set_KIV_Piece_String(CDbPieceInfo::e_Piece_Info_String kind, QString const& text)
{
    Info_De(*this).Set_Piece_Info_String(kind, text);
}

// An existing fabric text is kept; just an empty one is replaced by the library text. The copy
// constructor calls this last, once the group's own texts are in place.
void CDbPieceObject::Mettre_Strings_KIV_Piece_Info()
{
    if (Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu).isEmpty())
        Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, LIB_Avoir_Texte(strUtilStrings, 1));
}

void CDbPieceObject::updatePieceInfoContent(QStringList lines)
{
    // The text must already exist, as none is created here. Its whole content is replaced: the
    // lines "A" and "B" give "A", a line break and "B", with no break at the end.
    KIV_ASSERT(!Textes.isEmpty() && Textes.first() != nullptr);
    Textes.first()->setContent(lines.join(QStringLiteral("\n")));
}

void CDbPieceObject::Concatene_Piece_Info_String(QString& text, bool show, CDbPieceInfo::e_Piece_Info_String kind,
                                                 bool newLine)
{
    if (!show)
        return;
    // A hidden or empty value adds nothing, not even the line break. Otherwise a space goes in
    // front, also for the first value: "X" followed by "Y" becomes "X Y".
    QString const value = Get_KIV_Piece_String(kind);
    if (value.isEmpty())
        return;
    // Two arguments at once: a "%1" inside the value stays as it is.
    text += QStringLiteral("%1%2").arg(QStringLiteral(" "), value);
    if (newLine)
        text += QStringLiteral("\n");
}

void CDbPieceObject::Concat_Piece_Info_String(QString& text, bool newLine)
{
    // The show flag of each kind, kinds 0 to 6 in order.
    static e_Option_Marker const options[] = {e_Info_Piece_0, e_Info_Nom_Piece, e_Info_Piece_2, e_Info_Piece_3,
                                              e_Info_Piece_4, e_Info_Piece_5,   e_Info_Piece_6};
    CDbMarkerOptions const& current = Current_Plotting_Options_Marker();
    // The loop number serves both as position in the flag table and as the kind, so the two orders
    // must agree. With kinds 0 and 2 shown, holding "A" and "C", and no line breaks, the text
    // gains " A C".
    for (int kind = 0; kind < 7; ++kind)
        Concatene_Piece_Info_String(text, current.Option(options[kind]),
                                    static_cast<CDbPieceInfo::e_Piece_Info_String>(kind), newLine);
}

void Echanger_Pieces_Infos(CDbPieceObject* a, CDbPieceObject* b, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (a == nullptr || b == nullptr) {
        *err = kErreurSansPiece;
        return;
    }
    // Exchanging a piece with itself counts as success and leaves the error at 0.
    if (a == b)
        return;
    Remplacer_Groupe_Par(a, b);
    std::swap(a->No_Style, b->No_Style);
    // The lists change places with their records, so each record still has one owning piece and
    // nothing is copied or freed.
    std::swap(a->Grandeurs, b->Grandeurs);
    // The contents are exchanged, not the pointers, so each record object stays with its piece and
    // pointers to it held elsewhere remain valid. This takes two records; if either piece has
    // none, both are left as they are.
    if (a->Blocking != nullptr && b->Blocking != nullptr)
        std::swap(*a->Blocking, *b->Blocking);
    if (a->Linked_Block != nullptr && b->Linked_Block != nullptr)
        std::swap(*a->Linked_Block, *b->Linked_Block);
    Echanger_Pos_Cut_Down(a->Pos_Cut_Down, b->Pos_Cut_Down);
}

CDbPieceGrandeurObject* CDbPieceObject::Get_Piece_Grandeur(short sizeIndex)
{
    // With three records, indexes 1 to 3 are accepted and 3 reads entry 2. The entry itself may be
    // null, as the copy constructor keeps null entries, so callers check the result.
    if (sizeIndex < 1 || sizeIndex > Grandeurs.size())
        KIV_FAIL("Unexpected error.");
    return Grandeurs[sizeIndex - 1];
}

bool CDbPieceObject::Piece_Grandeur_En_Cut_Down(short sizeIndex)
{
    CDbPieceGrandeurObject const* const record = Get_Piece_Grandeur(sizeIndex);
    KIV_ASSERT(record != nullptr);
    // The value -32000 marks an authentic size, so anything else means cut-down: a record with
    // value 4 gives true.
    return record->Valeur_CD != Valeur_Initiale_Grandeur_CD();
}

bool CDbPieceObject::CutDown_Grandeurs_Existe_Dans_Piece(short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    // Cut-down sizes follow the authentic ones: the last record tells.
    if (Grandeurs.isEmpty())
        return false;
    // The list is not empty here, so the count is a valid 1-based index. Without the test above,
    // an empty list would ask for size 0 and raise the error of Get_Piece_Grandeur.
    return Piece_Grandeur_En_Cut_Down(static_cast<short>(Grandeurs.size()));
}

bool CDbPieceObject::Cut_Down_Valide_Pieces_Charte(CDbPieceObject* other, short* error)
{
    KIV_ASSERT(other != nullptr && error != nullptr);
    *error = 0;
    // Quantity, single flag and style must all match. When style and quantity both differ, the
    // style message is the one shown.
    if (Get_KIV_Piece_Quantite() == other->Get_KIV_Piece_Quantite()
        && Get_KIV_Piece_Simple() == other->Get_KIV_Piece_Simple() && No_Style == other->No_Style)
        return true;
    // A different single flag is reported as a different quantity, as the pair would
    // be placed a different number of times.
    char const* const texte = No_Style == other->No_Style ? "Cannot cut down pieces with different quantities."
                                                          : "Cannot cut down pieces with different styles.";
    // A headless program has nobody to warn; the refusal is still returned.
    KivApplication const* const application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    if (application != nullptr)
        application->displayWarning(appText(texte), QString(), nullptr);
    // A refusal is told by the result alone; the error code stays 0.
    return false;
}

} // namespace KivSystem
