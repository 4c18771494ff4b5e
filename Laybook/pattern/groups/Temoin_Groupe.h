#pragma once

// A witness of a group: a reference to a group, typically a copy of it taken before a
// change, that some recalculations hand along. It never owns the group; the group
// must outlive the witness.

class Groupe_Objet;

class t_Temoin_Groupe
{
public:
    // Empty.
    constexpr t_Temoin_Groupe() noexcept = default;
    explicit t_Temoin_Groupe(Groupe_Objet const& groupe) : Groupe(&groupe) {}

    // AssertionError for an empty witness.
    Groupe_Objet const* Get_Groupe_Temoin() const;

    static const t_Temoin_Groupe k_temoin_vide;

    // Null when the witness is empty.
    Groupe_Objet const* Groupe = nullptr;
};
