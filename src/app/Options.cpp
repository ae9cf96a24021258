// Command-line parsing. Depends on: the standard library only.
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "platform/render/RenderScale.h"
#include <string>

namespace bw {

namespace {
// The whole string must be one base-10 integer. std::from_chars skips no leading spaces and takes
// no plus sign, and the check that it stopped at the end refuses trailing text, so "12x", " 5" and
// "" all throw. A value too big for int comes back as an error code and gets the same message. A
// minus sign is accepted, so callers that need a lower bound check it themselves.
int ToInt(const std::string& opt, const std::string& v) {
  int out = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  if (ec != std::errc() || p != v.data() + v.size()) throw std::invalid_argument(opt + ": '" + v + "' is not an integer");
  return out;
}
// The game's levels are 1..20 and its rifles 0..6; anything else would be stored as the
// player's choice and fail only later, inside the level setup.
constexpr int kLevels = 20;
// A count, not a highest index: rifles start at 0, so the parser passes kRifles - 1 (6) as the
// upper bound, while levels start at 1 and kLevels is itself the bound. Usage() spells both ranges
// out by hand and has to be changed along with these.
constexpr int kRifles = 7;
int ToIntIn(const std::string& opt, const std::string& v, int lo, int hi, const char* what) {
  const int n = ToInt(opt, v);
  if (n < lo || n > hi) {
    throw std::invalid_argument(opt + ": '" + v + "' is not " + what + " (" + std::to_string(lo) + " to " +
                                std::to_string(hi) + ")");
  }
  return n;
}
double ToNumber(const std::string& opt, const std::string& v) {
  size_t used = 0;
  double d = 0;
  try {
    d = std::stod(v, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // Comparing `used` with the length refuses trailing text: "5s" parses as 5 with one character
  // used out of two. The isfinite test is needed because std::stod also reads "inf" and "nan" as
  // numbers.
  if (used != v.size() || !std::isfinite(d) || d < 0) throw std::invalid_argument(opt + ": '" + v + "' is not a number of seconds");
  return d;
}
// "WIDTHxHEIGHT", each side from 64 to 16384 pixels.
std::pair<int, int> ToSize(const std::string& opt, const std::string& v) {
  // Splits at the first 'x', so "2400x1080" gives 2400 and 1080. In "1x2x3" the second half is
  // "2x3", which ToInt refuses.
  const std::size_t x = v.find('x');
  const std::string bad = opt + ": '" + v + "' is not WIDTHxHEIGHT (for example 2400x1080)";
  if (x == std::string::npos) throw std::invalid_argument(bad);
  int w = 0, h = 0;
  try {
    w = ToInt(opt, v.substr(0, x));
    h = ToInt(opt, v.substr(x + 1));
  } catch (const std::invalid_argument&) {
    // ToInt's message would quote only one half of the value, so it is replaced by one that shows
    // the whole. The range check stays outside the try block to keep its own message.
    throw std::invalid_argument(bad);
  }
  if (w < 64 || h < 64 || w > 16384 || h > 16384)
    throw std::invalid_argument(opt + ": each side must be from 64 to 16384 pixels, got '" + v + "'");
  return {w, h};
}
}  // namespace

const char* Usage() {
  return "usage: brackwold [options]\n"
         "  --headless               run without a window, GL or audio (fixed 1/60 s step)\n"
         "  --scenario FILE          run a scripted scenario and exit 0 (all hold) or 1\n"
         "  --data-dir DIR           keep saved progress in DIR\n"
         "  --assets DIR             read scenes, prefabs and fonts from DIR\n"
         "  --screenshot DIR         with --scenario: write DIR/NAME.png at 'screenshot NAME'\n"
         "  --scene NAME             start in scene NAME (with --level N --rifle K for GamePlay)\n"
         "  --level N  --rifle K     level (1-20) and rifle (0-6) for --scene GamePlay\n"
         "  --timedemo FRAMES        with --scene GamePlay: render FRAMES frames and report fps\n"
         "  --quit-after SECONDS     headless: stop after SECONDS of real time\n"
         "  --ads-fill on|off        whether the simulated ad network fills requests\n"
         "  --ads-latency SECONDS    load latency of the simulated ad network\n"
         "  --window WIDTHxHEIGHT    window size in pixels (default 1280x720)\n"
         "  --render-scale auto|S    draw the 3D world at S (0-1] of the screen's resolution, or\n"
         "                           choose it from the frame time (auto, the default); the UI\n"
         "                           always uses the full resolution\n"
         "  --help                   this text\n";
}

// Walks the arguments once, left to right, so a repeated option keeps its last value. `args` must
// not include the program name, since element 0 is already matched as an option. Asking for help
// does not stop the walk: a bad option after it still throws.
Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument and moves `i` onto it, so the loop's own increment then steps past
    // it. Call it once per option. It does not look at the text, which lets "-1" reach the range
    // checks. `a` still refers to the option's name after `i` moves.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + ": missing value");
      return args[++i];
    };
    if (a == "--headless") o.headless = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--scenario") o.scenario = value();
    else if (a == "--data-dir") o.dataDir = value();
    else if (a == "--assets") o.assetsDir = value();
    else if (a == "--screenshot") o.screenshotDir = value();
    else if (a == "--scene") o.scene = value();
    else if (a == "--level") o.level = ToIntIn(a, value(), 1, kLevels, "a level");
    else if (a == "--rifle") o.rifle = ToIntIn(a, value(), 0, kRifles - 1, "a rifle");
    else if (a == "--timedemo") {
      o.timedemoFrames = ToInt(a, value());
      // ToInt lets zero and negative numbers through, so they are refused here.
      if (*o.timedemoFrames <= 0) throw std::invalid_argument("--timedemo: needs a positive number of frames");
    } else if (a == "--quit-after") o.quitAfter = ToNumber(a, value());
    else if (a == "--ads-fill") {
      const std::string& v = value();
      if (v != "on" && v != "off") throw std::invalid_argument("--ads-fill: expected on or off, got '" + v + "'");
      o.adsFill = v == "on";
    } else if (a == "--ads-latency") o.adsLatency = ToNumber(a, value());
    else if (a == "--window") {
      const auto [w, h] = ToSize(a, value());
      o.windowWidth = w;
      o.windowHeight = h;
    } else if (a == "--render-scale") {
      try {
        o.renderScale = render::ParseRenderScale(value());
      } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(a + ": " + e.what());
      }
      // Set for "auto" as well, which leaves renderScale empty: without the flag, an explicit auto
      // would look the same as no option at all.
      o.renderScaleGiven = true;
    }
    else throw std::invalid_argument("unknown option '" + a + "'");
  }
  // Rules between options wait until the loop is done, so their order on the command line does not
  // matter.
  if (!o.screenshotDir.empty() && o.scenario.empty())
    throw std::invalid_argument("--screenshot: needs --scenario");
  if (o.timedemoFrames && o.scene != "GamePlay") throw std::invalid_argument("--timedemo: needs --scene GamePlay");
  return o;
}

}  // namespace bw
