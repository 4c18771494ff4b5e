/*
 * Scores each candidate by how well its fabric-files resemble the document, then orders the
 * candidates by that score. A record owns a table of fabric-files; Calculer_Le_Coefficient_Moyen
 * reduces it to a best mean and a 1-based number, which the piece list and the sort then read. It
 * must therefore run once the table is in place and before either of them. The list deletes the
 * records left in its slots, and each record deletes its own table.
 */
#include "Laybook/update/Criteres_File_Data.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/Tri_Shell.h"
#include "Laybook/marker/styles/TissuFileObject.h"

#include <utility>

namespace KivSystem {

namespace {

constexpr short kErreurCritereManquant = 3000;
// Only a coefficient above this names a similar piece.
constexpr double kSeuilPieceSimilaire = 0.5;

// A plain integer, as the search is run by one thread.
int& Nb_Criteres_Alloues()
{
    static int nombre = 0;
    return nombre;
}

} // namespace

Criteres_File_Data::Criteres_File_Data()
{
    ++Nb_Criteres_Alloues();
}

Criteres_File_Data::Criteres_File_Data(Criteres_File_Data const& other)
{
    Copier_Criteres_File_Data(other);
}

Criteres_File_Data& Criteres_File_Data::operator=(Criteres_File_Data const& other)
{
    // Without this test, self-assignment would delete the table it is about to copy.
    if (&other == this)
        return *this;
    Detruire_Criteres_File();
    Copier_Criteres_File_Data(other);
    return *this;
}

Criteres_File_Data::~Criteres_File_Data()
{
    Detruire_Criteres_File();
}

void Criteres_File_Data::Detruire_Criteres_File()
{
    --Nb_Criteres_Alloues();
    delete Tissus_File;
    // The null keeps a later Set_Liste_De_Tissu_File or the destructor from deleting the same
    // table twice.
    Tissus_File = nullptr;
}

short Criteres_File_Data::Get_Nb_Tissu_File() const
{
    KIV_ASSERT(Tissus_File != nullptr);
    return static_cast<short>(Tissus_File->size());
}

CDbTissuFileObject* Criteres_File_Data::Get_Tissu_File(short i) const
{
    KIV_ASSERT(Tissus_File != nullptr);
    return Tissus_File->at(static_cast<std::size_t>(i));
}

void Criteres_File_Data::Set_Liste_De_Tissu_File(CDbTissuFileObjectTable* table)
{
    // Handing back the table already held must not delete it.
    if (table == Tissus_File)
        return;
    delete Tissus_File;
    Tissus_File = table;
}

// Means of 0.3, 0.7 and 0.7 give 0.7 and number 2. As the search starts at 0 and compares
// strictly, a table with no mean above 0 leaves number 0.
void Criteres_File_Data::Calculer_Le_Coefficient_Moyen()
{
    KIV_ASSERT(Tissus_File != nullptr);
    double meilleur = 0.0;
    short numero = 0;
    short const nombre = static_cast<short>(Tissus_File->size());
    for (short i = 0; i < nombre; ++i) {
        if (!Tissus_File->A_Une_Liste_Ressemblances_Pieces(i))
            continue;
        double const coefficient = Tissus_File->Get_Coef_Moyen_Pieces_Tissu(i);
        // A tie keeps the earlier fabric-file.
        if (coefficient > meilleur) {
            meilleur = coefficient;
            numero = static_cast<short>(i + 1);
        }
    }
    Coefficient_Moyen = meilleur;
    Meilleur_Tissu_File = numero;
}

// The result keeps the position of each resemblance entry: coefficients 0.8, 0.5 and 0.6 for
// pieces 4, 7 and 2 give 4, 0, 2. It is empty when there is no best fabric-file or that one has no
// resemblance list.
QVector<int> Criteres_File_Data::Retourne_Liste_Pieces_Similaire() const
{
    QVector<int> pieces;
    if (Meilleur_Tissu_File == 0)
        return pieces;
    CDbTissuFileObject const* fichier = Get_Tissu_File(static_cast<short>(Meilleur_Tissu_File - 1));
    if (fichier == nullptr || !fichier->A_Une_Liste_Ressemblances_Pieces())
        return pieces;
    short const nombre = fichier->Get_Nb_Ressemblances_Pieces();
    pieces.reserve(nombre);
    for (short i = 0; i < nombre; ++i) {
        bool const similaire = fichier->Get_Coefficient_Ressemblances_Pieces(i) > kSeuilPieceSimilaire;
        pieces.append(similaire ? fichier->Get_Index_Piece_Associee_Ressemblances_Pieces(i) : 0);
    }
    return pieces;
}

void Criteres_File_Data::Copier_Criteres_File_Data(Criteres_File_Data const& other)
{
    // The record gets a table of its own, because both records will delete theirs. Both callers
    // here arrive with a null table, so a source without one leaves none.
    if (other.Tissus_File != nullptr)
        Set_Liste_De_Tissu_File(new CDbTissuFileObjectTable(*other.Tissus_File));
    Position = other.Position;
    Version = other.Version;
    Coefficient_Moyen = other.Coefficient_Moyen;
    Meilleur_Tissu_File = other.Meilleur_Tissu_File;
    Resultat_Jumelage = other.Resultat_Jumelage;
}

double Get_Moyenne_Du_Critere(Criteres_File_Data* record)
{
    return record != nullptr ? record->Coefficient_Moyen : 0.0;
}

void Echanger_Criteres_File_Infos(Criteres_File_Data* a, Criteres_File_Data* b, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    if (a == nullptr || b == nullptr) {
        *error = kErreurCritereManquant;
        return;
    }
    std::swap(a->Position, b->Position);
    std::swap(a->Version, b->Version);
    std::swap(a->Coefficient_Moyen, b->Coefficient_Moyen);
    std::swap(a->Meilleur_Tissu_File, b->Meilleur_Tissu_File);
    std::swap(a->Resultat_Jumelage, b->Resultat_Jumelage);
    // Swapping the pointers moves ownership without copying a table or touching the count.
    std::swap(a->Tissus_File, b->Tissus_File);
}

int Get_Nb_Criteres_Alloues()
{
    return Nb_Criteres_Alloues();
}

void Fixe_Nb_Criteres_Alloues_A_Zero()
{
    Nb_Criteres_Alloues() = 0;
}

Liste_De_Criteres_Fichiers_Data::Liste_De_Criteres_Fichiers_Data(short n)
    : std::vector<Criteres_File_Data*>(static_cast<std::size_t>(n), nullptr)
{
}

Liste_De_Criteres_Fichiers_Data::~Liste_De_Criteres_Fichiers_Data()
{
    // Empty slots need no test, since deleting null does nothing.
    for (Criteres_File_Data* record : *this)
        delete record;
}

short Liste_De_Criteres_Fichiers_Data::Get_Nombre_Fichiers_Retenus() const
{
    short nombre = 0;
    for (Criteres_File_Data const* record : *this) {
        if (record != nullptr)
            ++nombre;
    }
    return nombre;
}

void Liste_De_Criteres_Fichiers_Data::ShellSort_File_Selon_Parametre(bool ascending)
{
    // Equal means answer true when ascending and false when descending.
    Tri_Shell(*this, [ascending](Criteres_File_Data* premier, Criteres_File_Data* second) {
        double const x = Get_Moyenne_Du_Critere(premier);
        double const y = Get_Moyenne_Du_Critere(second);
        return ascending ? y >= x : x > y;
    });
}

} // namespace KivSystem
