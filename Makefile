# Brackwold: the two commands of the README, and the rest of the developer's verbs.
#   make play   install what is missing, build, and run the game
#   make test   install what is missing, build twice (plain and sanitized) with warnings as
#               errors, run every test, then build the browser build and run its tests
#               (wasm under node)
#   make format-check   check that the lines changed since main follow .clang-format
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS ?=
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
WEB_CMAKE_FLAGS ?=
# Debian's emcc finds its JS optimiser's modules only here.
WEB_ENV = NODE_PATH=/usr/share/nodejs

.PHONY: play test build deps bench fuzz fuzz-scene fuzz-font screenshots clean format-check web web-configure web-serve web-test

deps:
	@tools/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/brackwold $(ARGS)

# Both passes treat warnings as errors, whatever an earlier configure of the folder said.
test: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBW_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DBW_SANITIZE=ON -DBW_BENCH=OFF -DBW_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)
	$(MAKE) web-test

# The browser build: the libraries come from tools/build-web-deps.sh (cached outside the
# clone), the page lands in $(WEB_BUILD)/ (index.html, brackwold.js, .wasm, .data).
web-configure: deps
	@prefix=$$(tools/build-web-deps.sh | tail -1) && \
	  $(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DBW_WEB_PREFIX=$$prefix $(WEB_CMAKE_FLAGS) >/dev/null

web: web-configure
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target brackwold

web-serve: web
	@echo "Brackwold is served at http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops it)"
	cd $(WEB_BUILD) && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# The unit tests and every scenario as wasm under node, from the same build folder.
web-test: web-configure
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	cd $(WEB_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b; done

# Fuzzing (clang's libFuzzer): `make fuzz` runs each target for FUZZ_SECONDS; `make fuzz-scene`
# and `make fuzz-font` run one. Crashes are written to build-fuzz/ as crash-* files.
FUZZ_SECONDS ?= 60
FUZZ_FLAGS ?=
build-fuzz/CMakeCache.txt:
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DBW_FUZZ=ON -DBW_BENCH=OFF $(CMAKE_FLAGS)

fuzz: fuzz-scene fuzz-font

fuzz-scene: deps build-fuzz/CMakeCache.txt
	cmake --build build-fuzz -j $(JOBS) --target fuzz_scene_loader
	mkdir -p build-fuzz/corpus && cp assets/scenes/*.json tools/fuzz_scene_seed*.json tools/fuzz_scene_seed*.txt build-fuzz/corpus/
	cd build-fuzz && ./fuzz_scene_loader -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -dict=../tools/fuzz_scene_loader.dict $(FUZZ_FLAGS) corpus

fuzz-font: deps build-fuzz/CMakeCache.txt
	cmake --build build-fuzz -j $(JOBS) --target fuzz_font
	mkdir -p build-fuzz/font-corpus && cp tools/fuzz_font_seed.ttf build-fuzz/font-corpus/
	cd build-fuzz && ./fuzz_font -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -dict=../tools/fuzz_font.dict $(FUZZ_FLAGS) font-corpus

# The screenshot set (splash, menu, gun screen, level select, hunt, scope, final shot, level
# complete, level failed, interstitial) rendered in a virtual display into $(BUILD)/screenshots,
# from the assets of the tree (the copy beside the game is only refreshed when it relinks); the
# menus and the hunt again in an upright 720x1280 window, into $(BUILD)/screenshots/portrait.
screenshots: build
	mkdir -p $(BUILD)/screenshots
	for s in tests/screenshots/*.scn; do \
	  LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x720x24" ./$(BUILD)/brackwold --assets assets --scenario $$s --screenshot $(BUILD)/screenshots || exit 1; \
	done
	mkdir -p $(BUILD)/screenshots/portrait
	for s in menu menu_panels hunt; do \
	  LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 720x1280x24" ./$(BUILD)/brackwold --window 720x1280 --assets assets --scenario tests/screenshots/$$s.scn --screenshot $(BUILD)/screenshots/portrait || exit 1; \
	done
	@ls $(BUILD)/screenshots

format-check:
	@tools/check-format.sh

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz $(WEB_BUILD)
