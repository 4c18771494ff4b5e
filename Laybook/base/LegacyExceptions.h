#pragma once

// The exception family of the French pattern layer. These are small values thrown
// and caught by value; none has virtual operations, so a handler that catches a base
// by value slices off what the derived kind carried. Errors that cross into the rest
// of the system travel as KivSystem exceptions instead.

class t_Exception_KIV
{
};

class t_Exception_OS : public t_Exception_KIV
{
};

// Input or output failed; the code says how (0 for malformed data).
class t_Exception_IO : public t_Exception_OS
{
public:
    explicit t_Exception_IO(short code = 0) : Code(code) {}

    short Code;
};

// A stored reference led nowhere while a record was read.
class t_Exception_IO_Semantique : public t_Exception_IO
{
public:
    explicit t_Exception_IO_Semantique(short code = 0) : t_Exception_IO(code) {}
};

// Transfer through the private clipboard failed.
class t_Exception_Scrap : public t_Exception_OS
{
public:
    explicit t_Exception_Scrap(short code = 0) : Code(code) {}

    short Code;
};

// A computation has no result (a null vector where a direction is needed).
class t_Exception_Numerique : public t_Exception_KIV
{
};

class t_Exception_Oper_Invalide : public t_Exception_KIV
{
};

// Printing a marker failed; the code says where.
class t_Exception_Impression : public t_Exception_KIV
{
public:
    explicit t_Exception_Impression(short code = 0) : Code(code) {}

    short Code;
};

// A line sink was given parameters it cannot draw with.
class t_Exception_Trait_Param : public t_Exception_KIV
{
};
