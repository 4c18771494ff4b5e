#pragma once

// The private scrap: the copy of placed groups, vertical guide lines and texts taken from
// a fabric layer, one per process, with the layer and fabric it came from.

template <class T>
class t_NIntListe_Indicee;

namespace KivSystem {

class CDbGrPolysObject;
class CDbLineTableObject;
class CDbMarkerDrawing;

class Private_Scrap_Data
{
public:
    static Private_Scrap_Data& instance();
    // A fresh scrap (for tests).
    static void Reset_Instance();

    Private_Scrap_Data();
    Private_Scrap_Data(Private_Scrap_Data const&) = delete;
    Private_Scrap_Data& operator=(Private_Scrap_Data const&) = delete;
    ~Private_Scrap_Data();

    // The source, the groups, the texts and the lines go; the layer and extent stay.
    void Vider_Private_Scrap();
    // Empties the scrap when its copy came from that drawing, which is going away:
    // the copies name its pieces. Makes no scrap where there is none.
    static void Oublier_Dessin_Source(CDbMarkerDrawing const* drawing) noexcept;

    // None: the scrap is empty.
    CDbMarkerDrawing* Dessin_Source = nullptr;
    short Tissu_Source = 0;
    short Layer_Source = 0;
    double X_Min = 0.0;
    double X_Max = 0.0;
    // Owned.
    CDbGrPolysObject* Groupes = nullptr;
    CDbLineTableObject* Lignes = nullptr;
    t_NIntListe_Indicee<void*>* Textes = nullptr;
};

// Copies the layer's selection, or its whole section, into the scrap.
void Edit_Copy(CDbMarkerDrawing* drawing, short layer, bool wholeSection, bool groupsOnly, bool* result);

} // namespace KivSystem
