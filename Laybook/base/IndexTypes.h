#pragma once

// Table positions whose base is part of their type. Every index is checked when it
// is made and when it is stepped, so an index that reaches an operation is never
// below its base. Both hold a signed 16-bit value, as the records and tables do.

class t_0_Based
{
public:
    // Throws KivSystem::FatalError "Invalid index." below 0.
    t_0_Based(short index);

    void Valide_Index() const;

    operator short() const { return Index; }

private:
    friend t_0_Based operator++(t_0_Based& i, int);
    friend t_0_Based operator--(t_0_Based& i, int);

    short Index;
};

class t_1_Based
{
public:
    // Throws KivSystem::FatalError "Invalid index." below 1.
    t_1_Based(short index);

    void Valide_Index() const;

    operator short() const { return Index; }

private:
    friend t_1_Based operator++(t_1_Based& i, int);
    friend t_1_Based operator--(t_1_Based& i, int);

    short Index;
};

// Postfix steps. The stored value changes first (16-bit arithmetic: 32767 + 1 wraps
// to -32768) and is validated afterwards; when the check fails the object keeps the
// out-of-range value and the error reaches the caller. They return the old value.
t_0_Based operator++(t_0_Based& i, int);
t_0_Based operator--(t_0_Based& i, int);
t_1_Based operator++(t_1_Based& i, int);
t_1_Based operator--(t_1_Based& i, int);
