// The independent Ogg Vorbis decode the sound tests compare with: vorbisfile
// by itself, as a program that uses it directly would decode.
#pragma once

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

/// Every sample of FILE (bytes of an Ogg Vorbis stream), interleaved.
inline std::vector<float> VORBISFILE(const std::vector<uint8_t>& FILE) {
    struct CURSOR {
        const std::vector<uint8_t>* B;
        size_t POS;
    } C{&FILE, 0};
    ov_callbacks CALLS{};
    CALLS.read_func = [](void* P, size_t S, size_t N, void* D) -> size_t {
        auto& K = *static_cast<CURSOR*>(D);
        const size_t BYTES = K.POS < K.B->size() ? std::min(S * N, K.B->size() - K.POS) : 0;
        std::memcpy(P, K.B->data() + K.POS, BYTES);
        K.POS += BYTES;
        return BYTES / S;
    };
    CALLS.seek_func = [](void* D, ogg_int64_t O, int W) -> int {
        auto& K = *static_cast<CURSOR*>(D);
        const int64_t BASE = W == SEEK_CUR ? static_cast<int64_t>(K.POS) : (W == SEEK_END ? static_cast<int64_t>(K.B->size()) : 0);
        K.POS = static_cast<size_t>(BASE + O);
        return 0;
    };
    CALLS.tell_func = [](void* D) -> long { return static_cast<long>(static_cast<CURSOR*>(D)->POS); };
    OggVorbis_File VF;
    EXPECT_EQ(ov_open_callbacks(&C, &VF, nullptr, 0, CALLS), 0);
    const int CH = ov_info(&VF, -1)->channels;
    std::vector<float> OUT;
    for (;;) {
        float** PCM = nullptr;
        int LINK = 0;
        const long N = ov_read_float(&VF, &PCM, 4096, &LINK);
        if (N <= 0) break;
        for (long I = 0; I < N; ++I) {
            for (int K = 0; K < CH; ++K) OUT.push_back(PCM[K][I]);
        }
    }
    ov_clear(&VF);
    return OUT;
}
