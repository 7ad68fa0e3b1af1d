#pragma once

#include "platform/ExtractProtocol.h"

#include <cstdint>
#include <exception>

// Ends the extraction of one document with the reason the helper answers.
class ExtractError : public std::exception
{
public:
    explicit ExtractError(DocumentFailure failure, std::uint32_t detail = 0) : m_failure(failure), m_detail(detail) {}
    static ExtractError limit(ExtractLimit which)
    {
        return ExtractError(DocumentFailure::LimitReached, static_cast<std::uint32_t>(which));
    }

    DocumentFailure failure() const { return m_failure; }
    // The ExtractLimit for LimitReached, the errno for Unreadable.
    std::uint32_t detail() const { return m_detail; }
    const char* what() const noexcept override { return "document extraction failed"; }

private:
    DocumentFailure m_failure;
    std::uint32_t m_detail;
};
