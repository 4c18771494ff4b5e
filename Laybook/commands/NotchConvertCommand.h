#pragma once

// Converting the notches of placed pieces by a fabric's conversion table: each notch
// point the table covers becomes its shape on the polygon's contour lists, notches
// whose shape cannot be built are marked not convertible, folded pieces are unfolded
// for it and folded again, and pieces can be restored from their marker piece first so
// that conversions do not pile up. The values of the enumerations are the interface
// with the host program.

#include <boost/shared_ptr.hpp>

class t_Notch_Table_Conversion;

namespace KivSystem {

class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPolygone;
class CDbTissusObject;
class Document;

enum e_Crans_Selectionnes : short {
    // Every oriented notch.
    e_Crans_Tous = 0,
    // Only notches marked to convert.
    e_Crans_A_Convertir = 1
};

enum e_Type_Conversion_Cran : short {
    e_Conversion_Convertir = 0,
    // Again, only polygons whose notches were all converted.
    e_Conversion_Reconvertir = 1,
    // Restores each polygon from its piece; converts nothing.
    e_Conversion_Retirer = 2
};

enum e_Appliquer_Conversion : short {
    // Every group of the layer; only notches marked to convert.
    e_Appliquer_Crans_Marques = 1,
    // Every group of the layer, every notch.
    e_Appliquer_Layer = 2,
    // Only selected groups, every notch.
    e_Appliquer_Selection = 3
};

class NotchConvertCommand
{
public:
    // The current layer of the current fabric, as one undoable step. FatalError
    // "Invalid index." when the drawing gives no layer. A conversion that fails gives
    // every group back as it was and pushes nothing; it is refused with FatalError
    // "Convert notch fail." where a folded polygon's levels cannot be unfolded or a
    // cut-down piece cannot be cut again. Split parts of the selection taken off the
    // layer before the conversion, with the history, stay off, and the layer's length
    // is measured again on every way out.
    static void Convert_Notches_Layer_Courant(boost::shared_ptr<Document> document,
                                              t_Notch_Table_Conversion const& table, e_Type_Conversion_Cran kind,
                                              e_Appliquer_Conversion scope);
    // Every layer of the fabric; the caller owns the undo. FatalError "Convert notch
    // fail." when the fabric's layers are not the document's, before anything changes,
    // or when a layer's length cannot be recomputed (the layers before it stay
    // converted).
    static void Convert_Notches_Dans_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                           t_Notch_Table_Conversion const& table, e_Type_Conversion_Cran kind);
    // The chain of groups from the given one; the layer is 1-based.
    static void Convert_Notches_Groupe(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                       t_Notch_Table_Conversion const& table, CDbGrPolysObject* group,
                                       e_Type_Conversion_Cran kind, e_Appliquer_Conversion scope);
    // One polygon of the group, restored from its piece first.
    static void Convert_Replace_Notches_Polygone(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                                 t_Notch_Table_Conversion const& table, CDbGrPolysObject* group,
                                                 e_Crans_Selectionnes selection, e_Type_Conversion_Cran kind,
                                                 CDbPolygone* polygon);
    // One polygon's contours as they stand.
    static void Convert_Notches_Polygone(CDbPolygone* polygon, e_Crans_Selectionnes selection,
                                         t_Notch_Table_Conversion const& table);
};

} // namespace KivSystem
