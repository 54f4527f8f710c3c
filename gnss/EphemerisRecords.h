#pragma once
// The broadcast ephemeris records as the decoding library hands them to its callers by address
// (through Ketrova3Records.h) and as the orbit and RINEX navigation code below the library reads
// them. Offsets, widths and array sizes are binding on both sides; the static_asserts pin every
// field so that a compiler, platform or edit that moves one byte stops the build.

#include <cstddef>
#include <cstdint>

struct tag_VormGloEphemeris {
    std::uint32_t dwSize;
    std::uint16_t uMsgID;
    std::uint16_t uSloto;
    std::uint16_t uSlipSecond;
    std::int16_t iFreqNumber;
    std::uint8_t bSatType;
    std::uint16_t uRefWeek;
    double dRefTime;
    std::uint32_t dwTimeOffset;
    std::uint16_t uNt;
    std::uint32_t dwIssue;
    std::uint32_t dwHealth;
    double x, y, z;
    double vx, vy, vz;
    double ax, ay, az;
    double tau;
    double delta_tau;
    double gamma;
    std::uint32_t dwTk;
    std::uint32_t dwP;
    std::uint32_t dwFt;
    std::uint32_t dwAge;
    std::uint32_t dwFlags;
};

struct tag_ServerEphemeris {
    std::uint16_t wSize;
    std::uint8_t blFlag;
    std::uint8_t bHealth;
    std::uint8_t ID;
    std::uint8_t bIonoValid;
    std::uint16_t uMsgID;
    std::int16_t m_wIdleTime;
    std::int16_t iodc;
    std::int16_t accuracy;
    std::uint16_t week;
    std::int32_t iode;
    std::int32_t tow;
    double toe;
    double toc;
    double af2;
    double af1;
    double af0;
    double Ms0;
    double deltan;
    double es;
    double roota;
    double omega0;
    double i0;
    double ws;
    double omegaot;
    double itoet;
    double Cuc;
    double Cus;
    double Crc;
    double Crs;
    double Cic;
    double Cis;
    double tgd;
    double tgd2;
    double alpha[4];
    double beita[4];
};

// Byte for byte the body of the receiver's Galileo ephemeris message, hence the 4-byte packing.
#pragma pack(push, 4)
struct tag_GalileoEphemeris {
    std::uint32_t SatID;
    std::int32_t FNAVReceived;
    std::int32_t INAVReceived;
    std::uint8_t E1BHealth;
    std::uint8_t E5aHealth;
    std::uint8_t E5bHealth;
    std::uint8_t E1BDVS;
    std::uint8_t E5aDVS;
    std::uint8_t E5bDVS;
    std::uint8_t SISA;
    std::uint8_t Reserved;
    std::uint32_t IODNav;
    std::uint32_t T0e;
    double roota;
    double deltan;
    double M0;
    double Ecc;
    double Omega;
    double Cuc;
    double Cus;
    double Crc;
    double Crs;
    double Cic;
    double Cis;
    double i0;
    double IDot;
    double omega0;
    double OmegaDot;
    std::uint32_t FNAVT0c;
    double FNAVAf0;
    double FNAVAf1;
    double FNAVAf2;
    std::uint32_t INAVT0c;
    double INAVAf0;
    double INAVAf1;
    double INAVAf2;
    double E1E5aBGD;
    double E1E5bBGD;
};
#pragma pack(pop)

// ---- layout pins ------------------------------------------------------------------------------------
#define GNSS_RECORD_AT(record, field, offset) \
    static_assert(offsetof(record, field) == (offset), #record "::" #field " moved")

static_assert(sizeof(tag_VormGloEphemeris) == 160);
GNSS_RECORD_AT(tag_VormGloEphemeris, dwSize, 0);
GNSS_RECORD_AT(tag_VormGloEphemeris, uMsgID, 4);
GNSS_RECORD_AT(tag_VormGloEphemeris, uSloto, 6);
GNSS_RECORD_AT(tag_VormGloEphemeris, uSlipSecond, 8);
GNSS_RECORD_AT(tag_VormGloEphemeris, iFreqNumber, 10);
GNSS_RECORD_AT(tag_VormGloEphemeris, bSatType, 12);
GNSS_RECORD_AT(tag_VormGloEphemeris, uRefWeek, 14);
GNSS_RECORD_AT(tag_VormGloEphemeris, dRefTime, 16);
GNSS_RECORD_AT(tag_VormGloEphemeris, dwTimeOffset, 24);
GNSS_RECORD_AT(tag_VormGloEphemeris, uNt, 28);
GNSS_RECORD_AT(tag_VormGloEphemeris, dwIssue, 32);
GNSS_RECORD_AT(tag_VormGloEphemeris, dwHealth, 36);
GNSS_RECORD_AT(tag_VormGloEphemeris, x, 40);
GNSS_RECORD_AT(tag_VormGloEphemeris, y, 48);
GNSS_RECORD_AT(tag_VormGloEphemeris, z, 56);
GNSS_RECORD_AT(tag_VormGloEphemeris, vx, 64);
GNSS_RECORD_AT(tag_VormGloEphemeris, vy, 72);
GNSS_RECORD_AT(tag_VormGloEphemeris, vz, 80);
GNSS_RECORD_AT(tag_VormGloEphemeris, ax, 88);
GNSS_RECORD_AT(tag_VormGloEphemeris, ay, 96);
GNSS_RECORD_AT(tag_VormGloEphemeris, az, 104);
GNSS_RECORD_AT(tag_VormGloEphemeris, tau, 112);
GNSS_RECORD_AT(tag_VormGloEphemeris, delta_tau, 120);
GNSS_RECORD_AT(tag_VormGloEphemeris, gamma, 128);
GNSS_RECORD_AT(tag_VormGloEphemeris, dwTk, 136);
GNSS_RECORD_AT(tag_VormGloEphemeris, dwP, 140);
GNSS_RECORD_AT(tag_VormGloEphemeris, dwFt, 144);
GNSS_RECORD_AT(tag_VormGloEphemeris, dwAge, 148);
GNSS_RECORD_AT(tag_VormGloEphemeris, dwFlags, 152);

static_assert(sizeof(tag_ServerEphemeris) == 264);
GNSS_RECORD_AT(tag_ServerEphemeris, wSize, 0);
GNSS_RECORD_AT(tag_ServerEphemeris, blFlag, 2);
GNSS_RECORD_AT(tag_ServerEphemeris, bHealth, 3);
GNSS_RECORD_AT(tag_ServerEphemeris, ID, 4);
GNSS_RECORD_AT(tag_ServerEphemeris, bIonoValid, 5);
GNSS_RECORD_AT(tag_ServerEphemeris, uMsgID, 6);
GNSS_RECORD_AT(tag_ServerEphemeris, m_wIdleTime, 8);
GNSS_RECORD_AT(tag_ServerEphemeris, iodc, 10);
GNSS_RECORD_AT(tag_ServerEphemeris, accuracy, 12);
GNSS_RECORD_AT(tag_ServerEphemeris, week, 14);
GNSS_RECORD_AT(tag_ServerEphemeris, iode, 16);
GNSS_RECORD_AT(tag_ServerEphemeris, tow, 20);
GNSS_RECORD_AT(tag_ServerEphemeris, toe, 24);
GNSS_RECORD_AT(tag_ServerEphemeris, toc, 32);
GNSS_RECORD_AT(tag_ServerEphemeris, af2, 40);
GNSS_RECORD_AT(tag_ServerEphemeris, af1, 48);
GNSS_RECORD_AT(tag_ServerEphemeris, af0, 56);
GNSS_RECORD_AT(tag_ServerEphemeris, Ms0, 64);
GNSS_RECORD_AT(tag_ServerEphemeris, deltan, 72);
GNSS_RECORD_AT(tag_ServerEphemeris, es, 80);
GNSS_RECORD_AT(tag_ServerEphemeris, roota, 88);
GNSS_RECORD_AT(tag_ServerEphemeris, omega0, 96);
GNSS_RECORD_AT(tag_ServerEphemeris, i0, 104);
GNSS_RECORD_AT(tag_ServerEphemeris, ws, 112);
GNSS_RECORD_AT(tag_ServerEphemeris, omegaot, 120);
GNSS_RECORD_AT(tag_ServerEphemeris, itoet, 128);
GNSS_RECORD_AT(tag_ServerEphemeris, Cuc, 136);
GNSS_RECORD_AT(tag_ServerEphemeris, Cus, 144);
GNSS_RECORD_AT(tag_ServerEphemeris, Crc, 152);
GNSS_RECORD_AT(tag_ServerEphemeris, Crs, 160);
GNSS_RECORD_AT(tag_ServerEphemeris, Cic, 168);
GNSS_RECORD_AT(tag_ServerEphemeris, Cis, 176);
GNSS_RECORD_AT(tag_ServerEphemeris, tgd, 184);
GNSS_RECORD_AT(tag_ServerEphemeris, tgd2, 192);
GNSS_RECORD_AT(tag_ServerEphemeris, alpha, 200);
GNSS_RECORD_AT(tag_ServerEphemeris, beita, 232);

static_assert(sizeof(tag_GalileoEphemeris) == 220);
GNSS_RECORD_AT(tag_GalileoEphemeris, SatID, 0);
GNSS_RECORD_AT(tag_GalileoEphemeris, FNAVReceived, 4);
GNSS_RECORD_AT(tag_GalileoEphemeris, INAVReceived, 8);
GNSS_RECORD_AT(tag_GalileoEphemeris, E1BHealth, 12);
GNSS_RECORD_AT(tag_GalileoEphemeris, E5aHealth, 13);
GNSS_RECORD_AT(tag_GalileoEphemeris, E5bHealth, 14);
GNSS_RECORD_AT(tag_GalileoEphemeris, E1BDVS, 15);
GNSS_RECORD_AT(tag_GalileoEphemeris, E5aDVS, 16);
GNSS_RECORD_AT(tag_GalileoEphemeris, E5bDVS, 17);
GNSS_RECORD_AT(tag_GalileoEphemeris, SISA, 18);
GNSS_RECORD_AT(tag_GalileoEphemeris, Reserved, 19);
GNSS_RECORD_AT(tag_GalileoEphemeris, IODNav, 20);
GNSS_RECORD_AT(tag_GalileoEphemeris, T0e, 24);
GNSS_RECORD_AT(tag_GalileoEphemeris, roota, 28);
GNSS_RECORD_AT(tag_GalileoEphemeris, deltan, 36);
GNSS_RECORD_AT(tag_GalileoEphemeris, M0, 44);
GNSS_RECORD_AT(tag_GalileoEphemeris, Ecc, 52);
GNSS_RECORD_AT(tag_GalileoEphemeris, Omega, 60);
GNSS_RECORD_AT(tag_GalileoEphemeris, Cuc, 68);
GNSS_RECORD_AT(tag_GalileoEphemeris, Cus, 76);
GNSS_RECORD_AT(tag_GalileoEphemeris, Crc, 84);
GNSS_RECORD_AT(tag_GalileoEphemeris, Crs, 92);
GNSS_RECORD_AT(tag_GalileoEphemeris, Cic, 100);
GNSS_RECORD_AT(tag_GalileoEphemeris, Cis, 108);
GNSS_RECORD_AT(tag_GalileoEphemeris, i0, 116);
GNSS_RECORD_AT(tag_GalileoEphemeris, IDot, 124);
GNSS_RECORD_AT(tag_GalileoEphemeris, omega0, 132);
GNSS_RECORD_AT(tag_GalileoEphemeris, OmegaDot, 140);
GNSS_RECORD_AT(tag_GalileoEphemeris, FNAVT0c, 148);
GNSS_RECORD_AT(tag_GalileoEphemeris, FNAVAf0, 152);
GNSS_RECORD_AT(tag_GalileoEphemeris, FNAVAf1, 160);
GNSS_RECORD_AT(tag_GalileoEphemeris, FNAVAf2, 168);
GNSS_RECORD_AT(tag_GalileoEphemeris, INAVT0c, 176);
GNSS_RECORD_AT(tag_GalileoEphemeris, INAVAf0, 180);
GNSS_RECORD_AT(tag_GalileoEphemeris, INAVAf1, 188);
GNSS_RECORD_AT(tag_GalileoEphemeris, INAVAf2, 196);
GNSS_RECORD_AT(tag_GalileoEphemeris, E1E5aBGD, 204);
GNSS_RECORD_AT(tag_GalileoEphemeris, E1E5bBGD, 212);

#undef GNSS_RECORD_AT
