#pragma once

// The shape of a notch that can stand on a contour point: one of the three system
// notches (recorded only as the point's characteristic 2, 3 or 4) or a user notch
// built from its measures. The conversion table holds one notch per kind of notch
// point and says what each kind becomes:
//   slot 0, 1, 2: characteristics 2, 3, 4; slot 3: a slit (characteristic 10 with a
//   zero notch value); slot 4: a T notch (characteristic 10 otherwise).

#include <QString>

#include <vector>

class QDataStream;

class t_Notch
{
public:
    t_Notch() = default;

    QString Get_Notch_Nom() const { return Nom; }
    void Set_Notch_Nom(QString nom) { Nom = nom; }
    bool isSystemNotch() const { return Numero == 0; }
    // The four measures within 0.00001; number, name and flags are not compared.
    bool equal(t_Notch const& autre) const;
    // 1 an empty slot, 2 to 4 the system notches, 5 a user notch.
    short type() const;
    // The number, " - " and the name.
    QString Get_Nom_Complet() const;

    // 0 for a system notch.
    short Numero = 0;
    QString Nom;
    // Positive builds the notch towards the inside of the piece.
    float Profondeur = 0.0f;
    // Width of the mouth; 0 for a slit or a T notch.
    float Largeur = 0.0f;
    // Bottom width (0 a V notch) or, for a slit, the cross bar (0 a plain slit).
    float Largeur_Fond = 0.0f;
    // Distance between the two notches of a double notch.
    float Ecart = 0.0f;
    bool Est_Double = false;
    // Along the notch direction stored on the point, not the contour's mean normal.
    bool Selon_Direction_Point = false;
};

// Every field exactly equal.
bool operator==(t_Notch const& a, t_Notch const& b);

class t_Notch_Table_Conversion
{
public:
    // No slot, nothing to convert.
    t_Notch_Table_Conversion() = default;

    // std::out_of_range outside the slots.
    t_Notch const& Get_Notch(short index) const;
    void Set_Notch(short index, t_Notch const& notch);
    bool Au_Moins_Une_Notch_Non_Vide() const;
    // By display name: the full name of a numbered slot, the bare name otherwise.
    bool Get_Notch(QString& nom, t_Notch* sortie) const;
    // Five default notches named "None" (translated); the flag set.
    void Remplis_Avec_5_Notches_Par_Defaut();
    t_Notch_Table_Conversion& Vide_Notches();
    // Set at the first slot whose name is not the untranslated "None".
    void Ajuste_Conversion_Cran_Existe();

    // FatalError "Writing error." when there is something to write but not five slots.
    void write(QDataStream& stream, short version) const;
    // FatalError "Initialize conversion table fail." for a count other than 0 or 5.
    // The table changes only when the whole record was read: on a short stream, or
    // a measure no single-precision real can hold (ReadCorruptData), it stays as it
    // was and the stream's status says why.
    void read(QDataStream& stream, short version);
    static void skip(QDataStream& stream, short version);

    std::vector<t_Notch> Notches;
    bool Conversion_Cran_Existe = false;
};

// The reading of the table record, shared by reading and skipping.
class t_Auxil_Lecteur_Notch_Table
{
public:
    virtual ~t_Auxil_Lecteur_Notch_Table() = default;

    virtual void Initialise_Table_Conversion() = 0;
    virtual void Fixe_Notch(short index, t_Notch const& notch) = 0;

    void Fais_Lecture_Notch_Table(QDataStream& stream, short version);
};

class t_Auxil_Lecteur_Notch_Table_Lire : public t_Auxil_Lecteur_Notch_Table
{
public:
    // AssertionError without a table.
    explicit t_Auxil_Lecteur_Notch_Table_Lire(t_Notch_Table_Conversion* table);

    void Initialise_Table_Conversion() override;
    void Fixe_Notch(short index, t_Notch const& notch) override;

private:
    t_Notch_Table_Conversion* Table = nullptr;
};

class t_Auxil_Lecteur_Notch_Table_Skip : public t_Auxil_Lecteur_Notch_Table
{
public:
    void Initialise_Table_Conversion() override;
    void Fixe_Notch(short index, t_Notch const& notch) override;
};
