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
    // Each piece passes through the input buffer, which stays this size at most.
    const piece = 1 << 20;

    // Bytes into the input buffer; returns their size. The buffer is asked for first: making it
    // may grow the module's memory, which leaves an older view of it detached.
    function put(bytes) {
        const at = core._onecid_input(bytes.length);
        core.HEAPU8.set(bytes, at);
        return bytes.length;
    }
    // Text encoded as UTF-8 straight into the input buffer (an unpaired surrogate becomes
    // U+FFFD); returns the size.
    function putText(text) {
        const room = text.length * 3;
        const at = core._onecid_input(room);
        return encoder.encodeInto(text, core.HEAPU8.subarray(at, at + room)).written;
    }
    const view = (data, size) => {
        const at = core[data]();
        return core.HEAPU8.subarray(at, at + core[size]());
    };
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

    // A call on one text (the window's fields, --info): its result as text.
    function single(text, call, ...rest) {
        core[call](putText(text), ...rest);
        const result = new TextDecoder().decode(view('_onecid_out', '_onecid_out_size'));
        core._onecid_taken();
        return result;
    }

    const engine = {
        settings,
        // One conversion of a stream: begin, feed its pieces, take what was written, finish.
        begin(options, expected = 0) {
            core._onecid_begin(...settings(options), expected);
        },
        feed(bytes) {
            for (let at = 0; at < bytes.length; at += piece)
                core._onecid_feed(put(bytes.subarray(at, at + piece)));
        },
        finish() {
            core._onecid_finish();
        },
        take() {
            const taken = {
                output: view('_onecid_out', '_onecid_out_size').slice(),
                reports: view('_onecid_err', '_onecid_err_size').slice(),
            };
            core._onecid_taken();
            return taken;
        },
        // A whole input at once: text gives text, bytes (Uint8Array) give bytes.
        convert(input, options) {
            if (typeof input !== 'string') {
                engine.begin(options, input.length + (input.length >> 3));
                engine.feed(input);
                engine.finish();
                return engine.take();
            }
            // Text goes in and comes out a piece at a time, so that neither its UTF-8 nor the
            // result's is ever whole in memory; no piece ends inside a surrogate pair.
            const output = new TextDecoder();
            const reports = new TextDecoder();
            const parts = { output: [], reports: [] };
            const collect = (stream) => {
                parts.output.push(output.decode(view('_onecid_out', '_onecid_out_size'), { stream }));
                parts.reports.push(reports.decode(view('_onecid_err', '_onecid_err_size'), { stream }));
                core._onecid_taken();
            };
            engine.begin(options, piece * 4);
            for (let at = 0; at < input.length;) {
                let end = Math.min(at + piece, input.length);
                const last = input.charCodeAt(end - 1);
                if (end < input.length && last >= 0xD800 && last < 0xDC00)
                    --end;
                core._onecid_feed(putText(input.slice(at, end)));
                collect(true);
                at = end;
            }
            engine.finish();
            collect(false);
            return { output: parts.output.join(''), reports: parts.reports.join('') };
        },
        window: single,
        describe(id, options = {}) {
            const line = single(id, '_onecid_describe',
                choice('case', options.case ?? 'as-typed', onecidNames.cases));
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
