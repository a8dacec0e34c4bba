// The core's conversions for the page and for its worker: bytes or text into the WebAssembly
// module's buffer, the core's result out of it. Every rule is the core's (onecid_web.cpp); here
// are only the option names and the bytes moved.
'use strict';

const onecidNames = {
    modes: ['auto', 'in-text', 'to-internal', 'to-guid'],
    froms: ['guid', 'internal', 'mssql', 'pg', 'uniqueidentifier'],
    outputs: ['other', 'guid', 'internal', 'mssql', 'pg', 'uniqueidentifier'],
    cases: ['as-typed', 'upper', 'lower'],
};

function onecidEngine(core) {
    const encoder = new TextEncoder();
    const decoder = new TextDecoder();
    // Each piece passes through the input buffer, which stays this size at most.
    const piece = 1 << 20;

    function put(bytes) {
        core.HEAPU8.set(bytes, core._onecid_input(bytes.length));
    }
    function bytesOf(text) {
        return typeof text === 'string' ? encoder.encode(text) : text;
    }
    function written(data, size) {
        const at = core[data]();
        return core.HEAPU8.slice(at, at + core[size]());
    }
    function choice(name, value, list) {
        const at = list.indexOf(value);
        if (at < 0)
            throw new RangeError(`unknown ${name} '${value}' (${list.join(', ')})`);
        return at;
    }

    // The numbers onecid_begin takes for options { mode, output, case }.
    function settings(options = {}) {
        const mode = options.mode ?? 'auto';
        const output = options.output ?? 'other';
        let from = 0;
        let m;
        if (typeof mode === 'string' && mode.startsWith('from-')) {
            from = choice('mode', mode.slice(5), onecidNames.froms);
            m = onecidNames.modes.length;
        } else {
            m = choice('mode', mode, onecidNames.modes);
        }
        const o = choice('output', output, onecidNames.outputs);
        if ((mode === 'to-internal' || mode === 'to-guid') && output !== 'other')
            throw new RangeError(`output cannot be combined with ${mode}`);
        return [m, from, o, choice('case', options.case ?? 'as-typed', onecidNames.cases)];
    }

    const engine = {
        settings,
        // One conversion of a stream: begin, feed its pieces, take what was written, finish.
        begin(options) {
            core._onecid_begin(...settings(options));
        },
        feed(bytes) {
            for (let at = 0; at < bytes.length; at += piece) {
                put(bytes.subarray(at, at + piece));
                core._onecid_feed();
            }
        },
        finish() {
            core._onecid_finish();
        },
        take() {
            const taken = {
                output: written('_onecid_out', '_onecid_out_size'),
                reports: written('_onecid_err', '_onecid_err_size'),
            };
            core._onecid_taken();
            return taken;
        },
        // A whole input at once: text gives text, bytes (Uint8Array) give bytes.
        convert(input, options) {
            engine.begin(options);
            engine.feed(bytesOf(input));
            engine.finish();
            const taken = engine.take();
            if (typeof input !== 'string')
                return taken;
            return { output: decoder.decode(taken.output), reports: decoder.decode(taken.reports) };
        },
        window(text, call) {
            put(bytesOf(text));
            core[call]();
            const result = decoder.decode(written('_onecid_out', '_onecid_out_size'));
            core._onecid_taken();
            return result;
        },
        describe(id, options = {}) {
            put(bytesOf(id));
            core._onecid_describe(choice('case', options.case ?? 'as-typed', onecidNames.cases));
            const line = decoder.decode(written('_onecid_out', '_onecid_out_size'));
            core._onecid_taken();
            return line === '' ? null : line;
        },
    };
    return engine;
}

// In the worker: converts the Blob it is given a chunk at a time, telling the page how far it
// got; the page cancels by ending the worker.
if (typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope) {
    self.onmessage = async ({ data }) => {
        const engine = onecidEngine(await createOnecidCore({ wasmBinary: data.wasm }));
        const { blob, options } = data;
        const chunk = 4 << 20;
        const output = [];
        const reports = [];
        const keep = (taken) => {
            output.push(taken.output);
            if (taken.reports.length > 0)
                reports.push(taken.reports);
        };
        const reader = new FileReaderSync();
        engine.begin(options);
        for (let at = 0; at < blob.size; at += chunk) {
            engine.feed(new Uint8Array(reader.readAsArrayBuffer(blob.slice(at, at + chunk))));
            keep(engine.take());
            postMessage({ progress: Math.min(at + chunk, blob.size), total: blob.size });
        }
        engine.finish();
        keep(engine.take());
        postMessage({ output: new Blob(output), reports: new Blob(reports) });
    };
}
