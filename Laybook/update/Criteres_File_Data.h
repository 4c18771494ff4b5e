#pragma once

// What the search of a similar marker keeps of each candidate marker file: where it
// stands in the candidate list, its version, its reference fabrics and which of them
// resembles the document best; and the list of candidates retained, ordered by that
// resemblance. A process-wide count follows the candidate records: construction adds
// one, every destruction of the content takes one away (a copy adds none).

#include <QVector>

#include <vector>

namespace KivSystem {

class CDbTissuFileObject;
class CDbTissuFileObjectTable;

class Criteres_File_Data
{
public:
    Criteres_File_Data();
    // Starts without fabric-files; the count does not change.
    Criteres_File_Data(Criteres_File_Data const& other);
    Criteres_File_Data& operator=(Criteres_File_Data const& other);
    ~Criteres_File_Data();

    // The count goes down by one; the fabric-files are destroyed.
    void Detruire_Criteres_File();
    short Get_Nb_Tissu_File() const;
    // 0-based.
    CDbTissuFileObject* Get_Tissu_File(short i) const;
    // Takes the table; the old one is destroyed.
    void Set_Liste_De_Tissu_File(CDbTissuFileObjectTable* table);
    // The fabric-file of greatest mean coefficient among those with a resemblance list.
    void Calculer_Le_Coefficient_Moyen();
    // Per resemblance entry of the best fabric-file: its piece above 0.5, else 0.
    QVector<int> Retourne_Liste_Pieces_Similaire() const;
    void Copier_Criteres_File_Data(Criteres_File_Data const& other);

    // 0-based in the candidate list; -1 none.
    short Position = -1;
    short Version = 0;
    double Coefficient_Moyen = 0.0;
    // 1-based; 0 none.
    short Meilleur_Tissu_File = 0;
    // Nonzero when the candidate's styles or size blocks paired.
    short Resultat_Jumelage = 0;
    // Owned.
    CDbTissuFileObjectTable* Tissus_File = nullptr;
};

// 0 for none.
double Get_Moyenne_Du_Critere(Criteres_File_Data* record);
// Every field, tables included; error 3000 and nothing changed when one is missing.
void Echanger_Criteres_File_Infos(Criteres_File_Data* a, Criteres_File_Data* b, short* error);
int Get_Nb_Criteres_Alloues();
void Fixe_Nb_Criteres_Alloues_A_Zero();

// Slots that each hold a candidate record or nothing; the list owns the records.
class Liste_De_Criteres_Fichiers_Data : public std::vector<Criteres_File_Data*>
{
public:
    // n empty slots; a negative n fails as the allocation of that many would.
    explicit Liste_De_Criteres_Fichiers_Data(short n);
    Liste_De_Criteres_Fichiers_Data(Liste_De_Criteres_Fichiers_Data const&) = delete;
    Liste_De_Criteres_Fichiers_Data& operator=(Liste_De_Criteres_Fichiers_Data const&) = delete;
    ~Liste_De_Criteres_Fichiers_Data();

    short Get_Nombre_Fichiers_Retenus() const;
    // By mean coefficient, an empty slot counting 0; descending also exchanges equal
    // means, which decides where ties end.
    void ShellSort_File_Selon_Parametre(bool ascending);
};

} // namespace KivSystem
