#pragma once

#include <vector>

namespace QuarnUI::SpectrumAnalyzer
{

// Where the spectrum plot's grid lines stand: 29 frequencies, 10 Hz to 20 kHz in
// ascending order (1-2-...-9 in each decade), made once per process.
const std::vector<float>& gridFreqs();

// -120, -80, -40, 0 and 20 dB.
const std::vector<float>& gridDecibels();

} // namespace QuarnUI::SpectrumAnalyzer
