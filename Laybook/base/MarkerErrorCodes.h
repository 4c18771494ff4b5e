#pragma once

// Failure codes that several files of the marker layer report, each with one
// meaning everywhere. A code that only one file reports stays in that file.

namespace KivSystem {

inline constexpr short kErreurPasDeDessin = 3001;           // no drawing
inline constexpr short kErreurHorsLimites = 3002;           // a position outside its list
inline constexpr short kErreurIntrouvable = 3007;           // no such entry
inline constexpr short kErreurPasDeTissu = 3015;            // no fabric at that number
inline constexpr short kErreurSansPiece = 3016;             // no piece
inline constexpr short k_Err_Pas_De_Polygone = 3023;        // no polygon to work on
inline constexpr short kErreurPasDeListeDeLiens = 3039;     // no link list
inline constexpr short kErreurPasDeListeDeGrandeurs = 3047; // no size list
inline constexpr short kErreurPositionLayer = 3048;         // no layer at that position
inline constexpr short kErreurNombreDeLayers = 3054;        // no layer where one is needed
inline constexpr short kErreurIndexInsertion = 3056;        // an insertion index beyond the end of a list
inline constexpr short kErreurSansPositionCutDown = 3063;   // a cut-down without a position
inline constexpr short k_Err_Retrait_Point = 8003;          // no point taken off a point list
inline constexpr short kErreurListeVide = 8006;              // an empty or missing list

} // namespace KivSystem
