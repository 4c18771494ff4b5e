// The group record: a pattern group as it is stored in marker files, pattern style
// files and the clipboard. The writer always produces the current layout, with the
// few fields whose form depends on the version; the reader takes every older layout.
//
// A record comes from a file, so everything read is checked against the stream:
// a short stream is refused after each block instead of being read on as zeros,
// and a template, which never has one of its own, may not claim one (a chain of
// nested templates would otherwise recurse as deep as the bytes go).

#include "Laybook/pattern/groups/Groupe_Objet.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/CDbID.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/FctTransfert.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Lectures_Exigees.h"
#include "Laybook/io/ListIO.h"
#include "Laybook/io/Sections.h"
#include "Laybook/io/StreamRoom.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/groups/Gestion_Vues.h"
#include "Laybook/pattern/groups/Groupe_InfosGabarit.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Miroir_Fusion.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/outlines/Skip_Frames.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <QBuffer>
#include <QColor>
#include <QDataStream>

#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Versions at which the record changed form.
// From this one: the piece flags from rotation allowed to pair following.
constexpr int k_Version_Drapeaux = 170;
// From this one: string kind 4.
constexpr int k_Version_Info_4 = 195;
// From this one: the skeleton count; below, an int16 and an old control record round each outline.
constexpr int k_Version_Squelette = 200;
// From this one: the internal darts.
constexpr int k_Version_Pinces_Internes = 250;
// At or below: the temporary vectors of the contours are taken out after reading.
constexpr int k_Version_Vecteurs_Temporaires = 249;
// From this one: double flip, the piece-information text and grain line, the texts,
// the colour (as a label index) and the template.
constexpr int k_Version_Textes = 270;
// At or below: free points after the outlines, and darts and pleats put into their
// external state once read.
constexpr int k_Version_Points_Apres = 310;
// From this one: fields 1 to 10, with the clone block without its length.
constexpr int k_Version_Identifiant_Groupe = 371;
// At or below: the old lock flag after the colour.
constexpr int k_Version_Ancien_Lock = 389;
// From this one: the piece-information block for every group, the mirror flag and the delimiter.
constexpr int k_Version_Bloc_Piece = 394;
// Above: the colour as three int32.
constexpr int k_Version_Couleur_Etiquette = 394;
// At or below: the superposed vectors of dart groups are merged after reading.
constexpr int k_Version_Fusion_Pinces = 396;
// From this one: string kind 5.
constexpr int k_Version_Info_5 = 398;
// From this one: the views.
constexpr int k_Version_Vues = 400;
// From this one: the clone block and the mirror record start with their length.
constexpr int k_Version_Longueurs = 404;
// The contour links of internal contours were written off in this range.
constexpr int k_Version_Liens_Internes_Debut = 4000;
constexpr int k_Version_Liens_Internes_Fin = 4101;
// From this one: clones and master are stored, and the mirror record.
constexpr int k_Version_Clones = 4500;
// Above: the sections.
constexpr int k_Version_Sections = 4590;
// From this one: the colour in Qt's form.
constexpr int k_Version_QColor = 5000;

constexpr quint32 k_Delimiteur = 0xFACEFACEu;

// The index-table keys of the piece-information fields: kinds 0 to 4, then kind 6
// (kind 5 has none), the quantity and the single flag.
constexpr short k_Cles_Strings[7] = {18, 19, 20, 21, 22, 0, 23};
constexpr short k_Cle_Quantite = 24;
constexpr short k_Cle_Unique = 25;
constexpr short k_Cle_Pas_Rotation = 26;

// Every count of the record is 16-bit.
constexpr int k_Max_Elements = 32767;
// No element record is shorter than one int16: a count the bytes left cannot hold
// is refused before anything is made for it.
constexpr qint64 k_Octets_Element_Min = 2;

using KivSystem::readValue;
using KivSystem::writeValue;

// The positions recorded while a record is built aside, handed to the table once
// the whole record is written.
struct Cles_Index
{
    void noter(short cle, long position) { cles.emplace_back(cle, position); }
    std::vector<std::pair<short, long>> cles;
};

// Where a record is being built: the stream over the buffer, the position the
// buffer's first byte will have in the file, and the keys taken so far (none
// without a table).
struct Ecriture
{
    QDataStream& flux;
    long base;
    Cles_Index* cles;

    void noter(short cle) const
    {
        if (cles != nullptr)
            cles->noter(cle, base + long(flux.device()->pos()));
    }
    void noter(short cle, long position) const
    {
        if (cles != nullptr)
            cles->noter(cle, position);
    }
};

void ecrireCompte(QDataStream& stream, int n)
{
    // The field is 16-bit: a larger count would read back as another record.
    if (n > k_Max_Elements)
        KIV_FAIL("Unexpected error.");
    stream << qint16(n);
}

// Bounded one past the largest count, so that a chain too long to write is seen.
template <class T>
int compterChaine(T* premier, T* T::*suivant)
{
    int n = 0;
    for (T* e = premier; e != nullptr && n <= k_Max_Elements; e = e->*suivant)
        ++n;
    return n;
}

template <class T, class Ecrire>
void ecrireChaine(QDataStream& stream, T* premier, T* T::*suivant, Ecrire&& ecrire)
{
    ecrireCompte(stream, compterChaine(premier, suivant));
    for (T* e = premier; e != nullptr; e = e->*suivant)
        ecrire(e);
}

// A stored count, refused when the bytes left cannot hold that many elements; a
// count of zero or below reads none.
qint16 lireCompte(QDataStream& stream)
{
    qint16 const n = Lire_Entier_Exige(stream);
    if (n > 0 && !KivSystem::streamCanHold(stream, n, k_Octets_Element_Min))
        Refuser_Lecture();
    return n;
}

bool lireBooleen(QDataStream& stream)
{
    return Lire_Entier_Exige(stream) != 0;
}

t_Texte_KIV* readText(QDataStream& stream, int version)
{
    std::unique_ptr<t_Texte_KIV> texte(new t_Texte_KIV());
    texte->read(stream, version);
    Exiger_Flux(stream);
    return texte.release();
}

// A link read and not yet the group's: freed with its curve on every exit.
struct Lien_Detruit
{
    void operator()(Lien_Objet* lien) const
    {
        if (lien->Courbe != nullptr)
            Retire_Et_Detruit_Courbe_De_Lien(lien);
        Detruire_Lien(&lien);
    }
};

RGBColor lireCouleur(QDataStream& stream, int version)
{
    if (version >= k_Version_QColor) {
        QColor const couleur = readValue<QColor>(stream);
        Exiger_Flux(stream);
        return KivSystem::classicConvert<RGBColor, QColor>(couleur);
    }
    if (version > k_Version_Couleur_Etiquette) {
        RGBColor const couleur = readValue<RGBColor>(stream);
        Exiger_Flux(stream);
        return couleur;
    }
    return LIB_Get_Label_Couleur(Lire_Entier_Exige(stream));
}

void sauterCouleur(QDataStream& stream, int version)
{
    lireCouleur(stream, version);
}

void ecrireCouleur(QDataStream& stream, int version, RGBColor const& couleur)
{
    if (version >= k_Version_QColor) {
        // The file keeps 8 bits a channel: the high byte of each component.
        stream << QColor(couleur.red >> 8, couleur.green >> 8, couleur.blue >> 8);
        return;
    }
    writeValue(stream, couleur);
}

// Takes out of every contour the temporary vectors (type 5) older files left in it,
// the first vector excepted.
void Retirer_Vecteurs_Temporaires(Groupe_Objet* groupe)
{
    constexpr short k_Type_Temporaire = 5;
    for (Gabarit_Objet* gabarit = groupe->Premier_Gabarit; gabarit != nullptr; gabarit = gabarit->Gabarit_Suivant) {
        std::vector<t_Point_KIV*> const contour = Vecteurs_Contour_En_Ordre(gabarit);
        for (std::size_t i = 1; i < contour.size(); ++i) {
            t_Point_KIV* vecteur = contour[i];
            if (vecteur->Type_Vecteur != k_Type_Temporaire)
                continue;
            G_Ajuster_Vecteur_Courant_Contour(gabarit, vecteur->Vecteur_Suivant);
            G_Retirer_Un_Vecteur_Contour(groupe, gabarit, vecteur);
            Detruire_Vecteur_Objet(&vecteur);
        }
    }
}

// The seven piece-information strings; kinds 4 and 5 are empty in files older than them.
void lireStringsPiece(QDataStream& stream, int version, QString (&infos)[7])
{
    for (int k = 0; k < 7; ++k) {
        if ((k == CDbPieceInfo::e_Info_Comparaison && version < k_Version_Info_4)
            || (k == CDbPieceInfo::e_Info_Identifiant && version < k_Version_Info_5))
            continue;
        infos[k] = KivSystem::readString(stream, version);
    }
    Exiger_Flux(stream);
}

// Set_Piece_Info_Gestion keeps the stored string where it is handed an empty one, as
// an empty field means to its other callers. A string the record holds empty is the
// record's, not a field left blank: kept null, it would be written back as a null
// string, so that a fabric name of control characters only, which reads as empty,
// would read back otherwise than it was written.
void garderStringsVides(Groupe_Objet* groupe, QString const (&infos)[7])
{
    for (Groupe_Objet* g = groupe; g != nullptr; g = g->Template) {
        for (int k = 0; k < 7; ++k) {
            if (!infos[k].isNull() && infos[k].isEmpty())
                g->Piece_Info->Set_Piece_Info_String(CDbPieceInfo::e_Piece_Info_String(k), infos[k]);
        }
    }
}

// The free points where files from 311 on keep them, appended to the group.
void lirePointsLibres(Groupe_Objet* groupe, QDataStream& stream, int version)
{
    t_Point_KIV* dernier = G_Dernier_Vecteur_Groupe(groupe);
    for (qint16 n = lireCompte(stream); n > 0; --n) {
        t_Point_KIV* point = Nouveau_Vecteur_Objet();
        G_Ajouter_Un_Vecteur_Groupe_Apres_Dernier(groupe, point, dernier);
        dernier = point;
        point->read(stream, version);
        Exiger_Flux(stream);
    }
}

// The outlines, each appended to the group before it is read.
void lireGabarits(Groupe_Objet* groupe, QDataStream& stream, int version, t_Gradation const* nid,
                  t_Gest_Frames* gestion_frames, bool complet)
{
    for (qint16 n = lireCompte(stream); n > 0; --n) {
        if (version < k_Version_Squelette)
            Lire_Entier_Exige(stream);
        Gabarit_Objet* gabarit = Nouveau_Gabarit();
        Ajouter_Un_Gabarit_Au_Groupe(groupe, gabarit);
        gabarit->read(stream, version, groupe, nid, gestion_frames, complet);
        Exiger_Flux(stream);
        if (version < k_Version_Squelette) {
            Skip_Gabarit_Ancien_Controle(stream, short(version));
            Exiger_Flux(stream);
        }
    }
}

void sauterMiroir(QDataStream& stream, int version)
{
    t_Miroir::skip(stream, version < k_Version_Longueurs ? 1 : 2);
    Exiger_Flux(stream);
}

void ecrireInfoPiece(Groupe_Objet& groupe, Ecriture const& e, int version)
{
    QDataStream& s = e.flux;
    CDbPieceInfo const& info = *groupe.Piece_Info;
    for (int k = 0; k < 7; ++k) {
        if (k_Cles_Strings[k] != 0)
            e.noter(k_Cles_Strings[k]);
        KivSystem::writeString(s, version, info.Strings[k]);
    }
    e.noter(k_Cle_Quantite);
    s << qint16(info.Quantite);
    e.noter(k_Cle_Unique);
    writeValue<bool>(s, info.Unique);
    writeValue<bool>(s, info.Rotation_Permise);
    e.noter(k_Cle_Pas_Rotation, -1);
    s << qint16(info.Pas_Rotation);
    for (bool drapeau : {info.Symetrie_X_Permise, info.Symetrie_Y_Permise, info.Rotation_Fine_Permise,
                         info.Suivi_Du_Double, info.Double_Sym_X})
        writeValue<bool>(s, drapeau);
}

void ecrireRecord(Groupe_Objet& groupe, Ecriture const& e, int version)
{
    QDataStream& s = e.flux;
    groupe.Write_ID(s);
    writeValue<bool>(s, groupe.Est_Piece);
    groupe.writeCloneInfo(s, version);
    groupe.Fct_Transfert->write(s);
    s << float(groupe.Echelle_X) << float(groupe.Echelle_Y);
    // Files older than 4500 keep no clone data: a clone goes there as an unlocked group.
    e_Lock const lock = version < k_Version_Clones && groupe.Est_Clone() ? e_Lock_3 : groupe.Lock;
    s << qint16(lock);
    ecrireInfoPiece(groupe, e, version);

    QList<t_Texte_KIV*> textes = groupe.Textes;
    if (groupe.Est_Piece) {
        KIV_ASSERT(!textes.isEmpty());
        textes.takeFirst()->writeWithoutText(s, version);
        writeGrainLine(s, version, &groupe);
    }
    groupe.Vues->write(s);
    ecrireChaine(s, groupe.Premier_Vecteur, &t_Point_KIV::Vecteur_Suivant,
                 [&](t_Point_KIV* point) { point->write(s, version); });
    ecrireChaine(s, groupe.Premier_Gabarit, &Gabarit_Objet::Gabarit_Suivant,
                 [&](Gabarit_Objet* gabarit) { gabarit->write(s, version, &groupe); });
    {
        // The links' ends are written by their places, found through one table of them.
        t_Lieux_Groupe lieux(groupe);
        ecrireChaine(s, groupe.Premier_Lien, &Lien_Objet::Lien_Suivant,
                     [&](Lien_Objet* lien) { lien->write(s, version, lieux); });
    }
    ecrireChaine(s, groupe.Premiere_Pince_Interne, &t_Pince_Interne::Pince_Suivante,
                 [&](t_Pince_Interne* pince) { pince->write(s, version, &groupe); });
    // The skeleton is no longer kept.
    s << qint16(0);
    KivSystem::writeList(s, textes, [version](QDataStream& o, t_Texte_KIV* texte) { texte->write(o, version); });
    ecrireCouleur(s, version, groupe.Couleur);

    writeValue<bool>(s, groupe.Template != nullptr);
    if (groupe.Template != nullptr)
        ecrireRecord(*groupe.Template, e, version);
    bool const miroir = version >= k_Version_Clones && groupe.Miroir != nullptr;
    writeValue<bool>(s, miroir);
    if (miroir)
        groupe.Miroir->write(s, version);
    if (version > k_Version_Sections)
        groupe.WriteSections(s);
    if (!groupe.Est_Template())
        s << k_Delimiteur;
}

} // namespace

void Groupe_Objet::Write(QDataStream& stream, t_Table_Index* table, t_Gradation const*, short version)
{
    // Built aside and handed over whole: a record refused half way (a count its field
    // cannot hold, a piece without its text) leaves nothing in the stream and no key
    // in the table.
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    QDataStream flux(&tampon);
    flux.setByteOrder(stream.byteOrder());
    flux.setVersion(stream.version());
    flux.setFloatingPointPrecision(stream.floatingPointPrecision());
    Cles_Index cles;
    long const base = stream.device() != nullptr ? long(stream.device()->pos()) : 0;
    ecrireRecord(*this, Ecriture{flux, base, table != nullptr ? &cles : nullptr}, version);

    stream.writeRawData(octets.constData(), int(octets.size()));
    if (table != nullptr) {
        for (std::pair<short, long> const& cle : cles.cles)
            table->index(cle.first, cle.second);
    }
}

void Groupe_Objet::Read(t_Gradation const* nid, QString style, QDataStream& stream, short version, t_FrameSet*,
                        t_Infos_Sql*, t_Gest_Frames* gestion_frames, bool tissu_dans_info, QString* tissu)
{
    KIV_ASSERT(tissu_dans_info || tissu != nullptr);

    // Clones, master, transfer function and lock of the record are not taken: the
    // group read stands on its own.
    if (version >= k_Version_Identifiant_Groupe) {
        Read_ID(stream);
        Sois_Piece(Lire_Entier_Exige(stream) != 0, nullptr);
        skipCloneInfo(stream, version);
        t_FctTransfert::skip(stream);
        Exiger_Flux(stream);
        double const echelle_x = Lire_Reel_Fini(stream);
        double const echelle_y = Lire_Reel_Fini(stream);
        Echelle_X = echelle_x;
        Echelle_Y = echelle_y;
        KivSystem::skipBytes(stream, 2);
        Exiger_Flux(stream);
    }

    if (version >= k_Version_Bloc_Piece || Est_Piece) {
        QString infos[7];
        lireStringsPiece(stream, version, infos);
        if (!tissu_dans_info)
            *tissu = std::exchange(infos[CDbPieceInfo::e_Info_Tissu], QString());
        short const quantite = Lire_Entier_Exige(stream);
        bool const unique = lireBooleen(stream);
        Set_Piece_Info_Gestion(this, nid, style, infos[0], infos[1], infos[2], infos[3], infos[4], infos[5], infos[6],
                               quantite, unique, true, false);
        garderStringsVides(this, infos);

        if (version >= k_Version_Drapeaux) {
            bool rotation = false, symetrie_x = false, symetrie_y = false, fine = false, suivi = false,
                 double_x = false;
            short pas = 0;
            Get_Piece_Info_Marker(this, &rotation, &symetrie_x, &symetrie_y, &fine, &suivi, &double_x, &pas);
            rotation = lireBooleen(stream);
            pas = Lire_Entier_Exige(stream);
            symetrie_x = lireBooleen(stream);
            symetrie_y = lireBooleen(stream);
            fine = lireBooleen(stream);
            suivi = lireBooleen(stream);
            if (version >= k_Version_Textes)
                double_x = lireBooleen(stream);
            Valider_Degre_Rotation(&rotation, &pas);
            Set_Piece_Info_Marker(this, rotation, symetrie_x, symetrie_y, fine, suivi, double_x, pas);
            QList<int> grandeurs;
            Gr_Ajuster_TEXT_Piece_Info(this, nid, 1, grandeurs, 0, style, QString(), 1);
        }
    }

    if (version >= k_Version_Textes && Est_Piece) {
        KIV_ASSERT(!Textes.isEmpty());
        Textes.first()->readWithoutText(stream, version);
        Exiger_Flux(stream);
        readGrainLine(stream, version, this);
        Exiger_Flux(stream);
    }

    if (version >= k_Version_Vues) {
        Vues->read(stream);
        Exiger_Flux(stream);
    }

    if (version > k_Version_Points_Apres)
        lirePointsLibres(this, stream, version);

    lireGabarits(this, stream, version, nid, gestion_frames, true);

    if (version <= k_Version_Points_Apres) {
        // Older files kept the free points after the outlines, ahead of those the
        // outlines' reading may have added.
        t_Point_KIV* const premier = Premier_Vecteur;
        for (qint16 n = lireCompte(stream); n > 0; --n) {
            t_Point_KIV* point = Nouveau_Vecteur_Objet();
            if (premier != nullptr)
                G_Ajouter_Un_Vecteur_Groupe_Avant(this, point, premier);
            else
                G_Ajouter_Un_Vecteur_Groupe(this, point);
            point->read(stream, version);
            Exiger_Flux(stream);
        }
    }

    {
        // The links' ends are found by their places through one table of them, and the
        // links hung through one index of the chain and its trees, both ending with the
        // links: reading them adds no vector and no outline, and touches no other link.
        t_Lieux_Groupe lieux(*this);
        t_Liens_En_Fin liens(*this);
        for (qint16 n = lireCompte(stream); n > 0; --n) {
            std::unique_ptr<Lien_Objet, Lien_Detruit> lien(Nouveau_Lien());
            lien->read(stream, version, lieux);
            Exiger_Flux(stream);
            // A link from a vector to itself draws nothing.
            if (lien->V1 != lien->V2)
                liens.Ajouter(lien.release());
        }
    }

    if (version >= k_Version_Pinces_Internes) {
        for (qint16 n = lireCompte(stream); n > 0; --n) {
            // In the stored order: put in front, the darts would turn round at each
            // save and load.
            t_Pince_Interne* pince = PII_Nouvelle_Pince_Interne();
            PII_Gr_Ajouter_Pince_Fin(this, pince);
            pince->read(stream, version, this);
            Exiger_Flux(stream);
        }
    }

    if (version >= k_Version_Squelette) {
        Skip_Squelette(stream);
        Exiger_Flux(stream);
    }

    if (version >= k_Version_Textes) {
        for (qint16 n = lireCompte(stream); n > 0; --n)
            Textes.append(readText(stream, version));
        Set_Couleur_Groupe(lireCouleur(stream, version));
        if (version <= k_Version_Ancien_Lock) {
            Lire_Entier_Exige(stream);
            Set_Lock_Groupe(this, false);
        }
        if (lireBooleen(stream)) {
            // A template never has one of its own.
            if (Est_Template())
                Refuser_Lecture();
            // A stored template is read to pass over it.
            std::unique_ptr<Groupe_Objet> modele(Nouveau_Groupe(Est_Piece));
            modele->Est_Template_De_Groupe = true;
            modele->Read(nid, style, stream, version, nullptr, nullptr, gestion_frames, true, nullptr);
            Groupe_Objet* lu = modele.release();
            Eliminer_Un_Groupe(&lu);
            Purge_Template();
        }
    }

    if (version <= k_Version_Vecteurs_Temporaires)
        Retirer_Vecteurs_Temporaires(this);
    if (version <= k_Version_Points_Apres) {
        PLI_Gr_Mettre_En_Etat_Externe(this);
        PIC_Gr_Mettre_En_Etat_Externe(this);
    }

    if (version >= k_Version_Bloc_Piece) {
        if (lireBooleen(stream)) {
            // A stored mirror is passed over: the group keeps the one it has.
            sauterMiroir(stream, version);
        } else {
            Set_Miroir(nullptr);
        }
        if (version > k_Version_Sections) {
            ReadSections(stream);
            Exiger_Flux(stream);
        }
        if (!Est_Template()) {
            KivSystem::skipBytes(stream, 4);
            Exiger_Flux(stream);
        }
    }

    if (version <= k_Version_Fusion_Pinces)
        Fusionner_Vecteurs_Groupes_De_Pinces(this);
    if (version >= k_Version_Liens_Internes_Debut && version <= k_Version_Liens_Internes_Fin)
        Mettre_A_ON_V_Contours_Liens_Contour_Interne(this);
    Ajuste_Type_Liens_Internes(this);
}

void Groupe_Objet::Skip(QDataStream& stream, short version, bool piece, QString& tissu, QString& nom)
{
    if (version >= k_Version_Identifiant_Groupe) {
        t_Objet_KIV::Skip_ID(stream);
        piece = Lire_Entier_Exige(stream) != 0;
        skipCloneInfo(stream, version);
        t_FctTransfert::skip(stream);
        // The scales and the lock.
        KivSystem::skipBytes(stream, 8 + 2);
        Exiger_Flux(stream);
    }

    if (version >= k_Version_Bloc_Piece || piece) {
        QString infos[7];
        lireStringsPiece(stream, version, infos);
        nom = infos[CDbPieceInfo::e_Info_Nom];
        tissu = infos[CDbPieceInfo::e_Info_Tissu];
        // The quantity, the single flag and the placement permissions.
        int octets = 2 + 2;
        if (version >= k_Version_Drapeaux)
            octets += 6 * 2 + (version >= k_Version_Textes ? 2 : 0);
        KivSystem::skipBytes(stream, octets);
        Exiger_Flux(stream);
    }

    if (version >= k_Version_Textes && piece) {
        t_Texte_KIV texte;
        texte.readWithoutText(stream, version);
        Exiger_Flux(stream);
        Sois_Piece(true, nullptr);
        readGrainLine(stream, version, this);
        Exiger_Flux(stream);
    }

    if (version >= k_Version_Vues) {
        Vues->read(stream);
        Exiger_Flux(stream);
    }

    if (version > k_Version_Points_Apres)
        lirePointsLibres(this, stream, version);

    lireGabarits(this, stream, version, nullptr, nullptr, false);

    if (version <= k_Version_Points_Apres) {
        std::unique_ptr<t_Point_KIV> brouillon(Nouveau_Vecteur_Objet());
        for (qint16 n = lireCompte(stream); n > 0; --n) {
            brouillon->read(stream, version);
            Exiger_Flux(stream);
        }
    }

    for (qint16 n = lireCompte(stream); n > 0; --n) {
        Lien_Objet::skip(stream, version);
        Exiger_Flux(stream);
    }

    if (version >= k_Version_Pinces_Internes) {
        for (qint16 n = lireCompte(stream); n > 0; --n) {
            t_Pince_Interne::skip(stream, version);
            Exiger_Flux(stream);
            PII_Gr_Ajouter_Pince(this, PII_Nouvelle_Pince_Interne());
        }
    }

    if (version >= k_Version_Squelette) {
        Skip_Squelette(stream);
        Exiger_Flux(stream);
    }

    if (version >= k_Version_Textes) {
        for (qint16 n = lireCompte(stream); n > 0; --n)
            Textes.append(readText(stream, version));
        sauterCouleur(stream, version);
        if (version <= k_Version_Ancien_Lock)
            Lire_Entier_Exige(stream);
        if (lireBooleen(stream)) {
            if (Est_Template())
                Refuser_Lecture();
            std::unique_ptr<Groupe_Objet> modele(Nouveau_Groupe(false));
            modele->Est_Template_De_Groupe = true;
            QString tissu_modele;
            QString nom_modele;
            modele->Skip(stream, version, piece, tissu_modele, nom_modele);
        }
    }

    if (version >= k_Version_Bloc_Piece) {
        if (lireBooleen(stream))
            sauterMiroir(stream, version);
        if (version > k_Version_Sections) {
            KivSystem::skipSections(stream);
            Exiger_Flux(stream);
        }
        if (!Est_Template()) {
            KivSystem::skipBytes(stream, 4);
            Exiger_Flux(stream);
        }
    }
}

void Groupe_Objet::WriteSections(QDataStream& stream)
{
    KivSystem::writeSections(stream, Sections);
}

void Groupe_Objet::ReadSections(QDataStream& stream)
{
    QMap<unsigned int, QByteArray> lues
        = KivSystem::readSections(stream, QMap<unsigned int, KivSystem::SectionHandler>());
    // Sections cut short would be written back as if they were whole.
    if (stream.status() == QDataStream::Ok)
        Sections = std::move(lues);
}

void Groupe_Objet::writeCloneInfo(QDataStream& stream, int version) const
{
    if (version < k_Version_Clones) {
        stream << qint32(8) << qint32(0);
        CDbID::ID_Inconnu.write(stream);
        return;
    }
    qint32 const n = Clones.Get_Nb_Elements();
    stream << qint32(4 * n + 8) << n;
    qint32 ecrits = 0;
    for (t_Elem<CDbID>* e = Clones.Get_Premier_Elem(); e != nullptr && ecrits <= n; e = e->Suivant) {
        if (ecrits < n)
            e->Valeur.write(stream);
        ++ecrits;
    }
    if (ecrits != n)
        KIV_FAIL("Write clone information fail.");
    Maitre.write(stream);
}

void Groupe_Objet::readCloneInfo(QDataStream& stream, int version)
{
    if (version >= k_Version_Longueurs)
        KivSystem::skipBytes(stream, 4);
    qint32 n = 0;
    stream >> n;
    Exiger_Flux(stream);
    if (n > 0 && !KivSystem::streamCanHold(stream, qint64(n) + 1, 4))
        Refuser_Lecture();
    for (qint32 i = 0; i < n; ++i) {
        CDbID const id = CDbID::read(stream);
        Exiger_Flux(stream);
        Ajouter_Clone(id, PosInsertion_Fin);
    }
    CDbID::skip(stream);
    Exiger_Flux(stream);
}

void Groupe_Objet::skipCloneInfo(QDataStream& stream, int version)
{
    // 64-bit: the identifiers of a count near the largest int32 cannot be counted in 32.
    qint64 octets = 0;
    if (version >= k_Version_Longueurs) {
        qint32 longueur = 0;
        stream >> longueur;
        octets = longueur;
    } else {
        qint32 nombre = 0;
        stream >> nombre;
        if (nombre < 0)
            return;
        octets = 4 * (qint64(nombre) + 1);
    }
    if (stream.status() != QDataStream::Ok)
        return;
    if (octets < 0 || octets > std::numeric_limits<int>::max() || !KivSystem::streamCanHold(stream, octets, 1)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    KivSystem::skipBytes(stream, int(octets));
}

void Groupe_Objet::Skip_Jusqu_A_Delimiteur(QDataStream& stream)
{
    static constexpr quint8 k_Motif[4] = {0xFA, 0xCE, 0xFA, 0xCE};
    int position = 0;
    // The byte that breaks a partial match is not compared again with the first one.
    while (position < 4) {
        quint8 octet = 0;
        stream >> octet;
        // No delimiter before the end: the stream says so (ReadPastEnd).
        if (stream.status() != QDataStream::Ok)
            return;
        position = octet == k_Motif[position] ? position + 1 : 0;
    }
}
