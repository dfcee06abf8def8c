# Fretmara: the two everyday commands are `make run` and `make test`.
BUILD      ?= build
BENCHBUILD ?= build-bench
FUZZBUILD  ?= build-fuzz
TSANBUILD  ?= build-tsan
# The installed program keeps the user's catalogue beside itself, so it must
# live outside every build folder.
PREFIX     ?= $(HOME)/Fretmara
FUZZTIME   ?= 60
# How long `make soak` runs random editing sessions against the window.
SOAKTIME   ?= 1800

.PHONY: deps configure build test sync-test soak bench fuzz tsan install run clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure --timeout 600

# Two real Syncthing instances on this machine carry two copies of the
# program folder, each written at once by a computer of its own (sync_peer,
# then the real window): no record may be lost through the conflict copies.
sync-test: build
	@tests/sync/run_sync_test.sh $(BUILD)/app/fretmara $(BUILD)/tests/catalogue/sync_peer

# Random sessions of a user at the window with other writers under it, seed
# after seed, for SOAKTIME seconds; a failure prints its seed and last steps.
soak: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen FRETMARA_SESSION_SECONDS=$(SOAKTIME) \
		QTEST_FUNCTION_TIMEOUT=$$((($(SOAKTIME) + 900) * 1000)) tests/app/tst_EditorSessions soak

bench: deps
	@cmake -S . -B $(BENCHBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DFRETMARA_BENCH=ON >/dev/null
	@cmake --build $(BENCHBUILD) --target benchmarks
	@for b in $$(cat $(BENCHBUILD)/benchmarks.txt); do echo "== $$b"; $$b || exit 1; done
	@echo "== bench/real_window.sh (the real program on an X server of its own)"
	@bench/real_window.sh -b $(BENCHBUILD)

# Each target runs FUZZTIME seconds (CI: `make fuzz FUZZTIME=20`), trying
# first the inputs kept in fuzz/corpus/<target> (ones that once broke it);
# what it finds goes to $(FUZZBUILD)/corpus/<target>, a crash's input to
# $(FUZZBUILD).
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFRETMARA_FUZZ=ON >/dev/null
	@cmake --build $(FUZZBUILD) --target fuzz_targets
	@for f in $$(cat $(FUZZBUILD)/fuzz-targets.txt); do \
		name=$$(basename $$f); found=$(FUZZBUILD)/corpus/$$name; kept=fuzz/corpus/$$name; \
		mkdir -p $$found; [ -d $$kept ] || kept=; \
		echo "== $$f"; \
		$$f -max_total_time=$(FUZZTIME) -artifact_prefix=$(FUZZBUILD)/ $$found $$kept || exit 1; \
	done

# Every test built with ThreadSanitizer; Qt itself is not instrumented, so
# the suppressions in tests/tsan.supp leave out what happens inside it.
tsan: deps
	@cmake -S . -B $(TSANBUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFRETMARA_TSAN=ON >/dev/null
	@cmake --build $(TSANBUILD)
	@cd $(TSANBUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
		ctest --output-on-failure --timeout 1200 -E 'e2e|install'

# The executable (stripped) and the user guide into PREFIX, and a desktop
# entry with the icon into the user's menu.
install: build
	@desktop/install-program $(BUILD) "$(PREFIX)"
	@echo "Installed in $(PREFIX)"

run: install
	@"$(PREFIX)/fretmara"

clean:
	rm -rf $(BUILD) $(BENCHBUILD) $(FUZZBUILD) $(TSANBUILD)
