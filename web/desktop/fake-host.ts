// A stand-in for the desktop host's injected objects, for unit tests: commands
// answer from a table, events reach the callbacks the page registered, start-up
// events are kept until a listener registers (as the host does).
type Handler = (args: Record<string, unknown>) => unknown;

export class FakeHost {
  calls: { cmd: string; args: Record<string, unknown> }[] = [];
  private callbacks = new Map<number, { fn: (m: unknown) => void; once: boolean }>();
  private listeners: { event: string; id: number; handler: number }[] = [];
  private kept: { event: string; payload: unknown }[] = [];
  private nextCallback = 1;
  private nextListener = 1;
  handlers: Record<string, Handler> = {};

  constructor(handlers: Record<string, Handler> = {}) {
    this.handlers = {
      'plugin:event|listen': (a) => this.listen(String(a.event), Number(a.handler)),
      'plugin:event|unlisten': (a) => {
        this.listeners = this.listeners.filter((l) => !(l.id === a.eventId && l.event === a.event));
        return null;
      },
      ...handlers,
    };
  }

  readonly internals = {
    invoke: (cmd: string, args: Record<string, unknown> = {}) => {
      this.calls.push({ cmd, args });
      const handler = this.handlers[cmd];
      if (!handler) return Promise.reject(`unknown command ${cmd}`);
      try {
        return Promise.resolve(handler(args));
      } catch (error) {
        return Promise.reject(error instanceof Error ? error.message : String(error));
      }
    },
    transformCallback: (fn: (m: unknown) => void, once = false) => {
      const id = this.nextCallback++;
      this.callbacks.set(id, { fn, once });
      return id;
    },
    unregisterCallback: (id: number) => {
      this.callbacks.delete(id);
    },
    runCallback: (id: number, message: unknown) => {
      const c = this.callbacks.get(id);
      if (!c) return;
      if (c.once) this.callbacks.delete(id);
      c.fn(message);
    },
  };

  private listen(event: string, handler: number): number {
    const l = { event, id: this.nextListener++, handler };
    this.listeners.push(l);
    const mine = this.kept.filter((k) => k.event === event);
    this.kept = this.kept.filter((k) => k.event !== event);
    // As the host does: kept events are delivered inside the listen handler, before
    // the listen call is answered.
    for (const k of mine) this.deliver(l, k.payload);
    return l.id;
  }

  private deliver(l: { event: string; id: number; handler: number }, payload: unknown) {
    this.internals.runCallback(l.handler, { event: l.event, id: l.id, payload });
  }

  emit(event: string, payload: unknown = null): number {
    const targets = this.listeners.filter((l) => l.event === event);
    for (const l of targets) this.deliver(l, payload);
    return targets.length;
  }

  emitKept(event: string, payload: unknown = null): void {
    if (this.emit(event, payload) === 0) this.kept.push({ event, payload });
  }

  listenerCount(event?: string): number {
    return this.listeners.filter((l) => !event || l.event === event).length;
  }

  callbackCount(): number {
    return this.callbacks.size;
  }

  callsOf(cmd: string) {
    return this.calls.filter((c) => c.cmd === cmd);
  }

  install(os: { platform: string; version: string; locale: string } | null = { platform: 'linux', version: '13', locale: 'fr-FR' }) {
    const w = window as unknown as Record<string, unknown>;
    w.__TUNEVARA_DESKTOP_HOST__ = true;
    w.__TUNEVARA_INTERNALS__ = this.internals;
    if (os) w.__TUNEVARA_OS__ = os;
    return () => FakeHost.uninstall();
  }

  static uninstall() {
    const w = window as unknown as Record<string, unknown>;
    delete w.__TUNEVARA_DESKTOP_HOST__;
    delete w.__TUNEVARA_INTERNALS__;
    delete w.__TUNEVARA_OS__;
    delete w.__TUNEVARA_DESKTOP__;
  }
}
