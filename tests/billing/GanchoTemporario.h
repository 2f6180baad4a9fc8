#pragma once

#include <utility>

// Installs a factory for the test's length, and gives the earlier one back.
template <class Gancho> class GanchoTemporario {
public:
    GanchoTemporario(Gancho& Alvo, Gancho Novo) : alvo_(Alvo), anterior_(std::move(Alvo)) { alvo_ = std::move(Novo); }
    ~GanchoTemporario() { alvo_ = std::move(anterior_); }
    GanchoTemporario(const GanchoTemporario&) = delete;
    GanchoTemporario& operator=(const GanchoTemporario&) = delete;

private:
    Gancho& alvo_;
    Gancho anterior_;
};
