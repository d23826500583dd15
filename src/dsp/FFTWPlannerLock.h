#pragma once

#include <mutex>

// FFTW is thread-safe only in executing a plan (fftw_execute, fftwf_execute). Every other call,
// the planner above all (making and destroying plans, allocating FFTW's buffers), must never
// overlap another such call anywhere in the process, in either precision. Every one of them is
// made holding this one lock, from whichever thread:
//
//     const std::lock_guard guard(FFTWPlannerLock());
//     plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
//
// Executing takes no lock. Planning is rare and estimated, so nobody waits on it for long.
std::mutex& FFTWPlannerLock();
