#pragma once

// The reader of linked pattern files, private to the linked-file unit and its update;
// tests reach it here.

#include <QString>

class t_Gradation;

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPiecesObjectTable;

// Reads the pattern file of style styleNumber (1-based): the nest goes to *nest (the
// caller's, to free with Detruire_Gradation) unless flag 1, 3 or 4 is set, and unless
// checkOnly the pieces are appended to the table (the caller's). The flags: nest not
// defined, no piece, nest with desizing, another size count than the style's, no piece
// of the style's fabrics, file not convertible. False for an empty path, data that
// cannot be had and an invalid header; errors of the records, whatever their kind, are
// raised as FormatError "Cannot open, the document has an invalid format." (a point
// that some size of the nest puts beyond the coordinate bound, or nowhere, is one), and
// then the table holds only whole pieces and *nest stays null.
bool Lecture_De_Pieces_Linked_Pattern(CDbMarkerDrawing* drawing, short styleNumber, bool checkOnly, QString path,
                                      t_Gradation** nest, CDbPiecesObjectTable* table, bool* undefinedNest,
                                      bool* noPiece, bool* desizing, bool* otherSizeCount, bool* noFabric,
                                      bool* notConvertible, QString const& password);

} // namespace KivSystem
